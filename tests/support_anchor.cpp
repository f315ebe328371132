// Keeps the test support library non-empty while tests/support/ holds no shared helpers.
