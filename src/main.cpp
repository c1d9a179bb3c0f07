/*
 * Starts the shell and hands it the views' install function.
 */
#include "shell/run.h"
#include "views/app.h"

int main(int argc, char** argv) {
    return wisp::run(argc, argv, &wisp::views::install);
}
