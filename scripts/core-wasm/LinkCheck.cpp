// Links every library of the core whole; it runs nothing.
int main() { return 0; }
