/*
 * Runs the shell with the views' installer and returns its result.
 */
#include "shell/run.h"
#include "views/app.h"

int main() {
    return wisp::run(&wisp::views::install);
}
