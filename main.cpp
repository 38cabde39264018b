#include "app/Start.h"
#include "root/Root.h"

int main(int argc, char** argv) {
    return Start::Run(argc, argv, [] { return std::make_unique<Root>(); });
}
