// vexlo_draw stub.
int main() { return 0; }
