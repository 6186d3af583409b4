/*
 * Writes the text to stderr; ending the program is the caller's part.
 */
#include "shared/CommandLineMessage.h"

#include <QTextStream>

namespace shared {

void ShowCommandLineError(const QString& text)
{
    QTextStream(stderr) << text;
}

} // namespace shared
