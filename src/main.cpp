/*
 * Runs the program and exits with status 0 when run() returns.
 */
#include "lib/run.h"

int main() { ledgora::run(); }
