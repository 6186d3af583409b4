#include "dxf/DxfReader.h"

namespace dxf {

std::expected<Drawing, Error> ReadDxf(std::string_view bytes)
{
    (void)bytes;
    return std::unexpected(Error{ErrorKind::NotDxf});
}

double MillimetresPer(Units units)
{
    switch (units) {
    case Units::Inch:
        return 25.4;
    case Units::Millimetre:
        return 1;
    case Units::Centimetre:
        return 10;
    case Units::Metre:
        return 1000;
    case Units::Unitless:
    case Units::Other:
        break;
    }
    return 0;
}

std::string ResolveUnicodeEscapes(std::string_view utf8)
{
    return std::string(utf8);
}

} // namespace dxf
