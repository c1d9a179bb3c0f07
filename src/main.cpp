#include "shell/run.h"

int main() {
    return wisp::run();
}
