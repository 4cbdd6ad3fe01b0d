// One include, named on the command line: a game or content file that reaches for it.
#include AXLE_PROBE_HEADER

int main() { return 0; }
