// Keeps the shared tools library non-empty until shared tool code exists.
