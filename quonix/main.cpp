/*
 * Runs Quonix's window through shared::RunProgram, whose result becomes the exit code.
 */
#include "quonix/CenterDrillWindow.h"

#include "shared/App.h"

int main(int argc, char** argv)
{
    return shared::RunProgram<quonix::CenterDrillWindow>(argc, argv, QStringLiteral("Quonix"));
}
