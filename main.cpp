#include "app/Start.h"
#include "window/Win.h"

int main(int argc, char** argv) {
    return Start::Run(argc, argv, [] { return std::make_unique<Win>(); });
}
