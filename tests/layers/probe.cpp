// One include, named on the command line: a file of a library that reaches for it.
#include AXLE_PROBE_HEADER

int main() { return 0; }
