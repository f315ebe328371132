// zanto_replay stub.
int main() { return 0; }
