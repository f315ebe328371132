// zanto-korvelim stub.
int main() { return 0; }
