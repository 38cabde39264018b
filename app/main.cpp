/*
 * Passes the command line to Start::Run, whose result becomes the exit status.
 */
#include "app/Start.h"

int main(int argc, char** argv) {
    return Start::Run(argc, argv);
}
