// vexlo_example stub.
int main() { return 0; }
