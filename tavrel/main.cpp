/*
 * Starts Tavrel with HoleMachiningWindow and returns RunProgram's result as exit code.
 */
#include "tavrel/HoleMachiningWindow.h"

#include "shared/App.h"

int main(int argc, char** argv)
{
    return shared::RunProgram<tavrel::HoleMachiningWindow>(argc, argv, QStringLiteral("Tavrel"));
}
