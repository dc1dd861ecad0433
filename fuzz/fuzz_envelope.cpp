// The reg.enc envelope reader on arbitrary bytes: plain data, compressed, enciphered and
// damaged headers.

#include "FuzzSupport.h"

#include "core/Encryption.h"

#include <QBuffer>

#include <stdexcept>

namespace {

const QByteArray FixedKey = QByteArrayLiteral("3F1C9A0B57D2E4681B3C5D7E9F0A1B2C3D4E5F60718293A4B5C6D7E8F901234");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QByteArray input = FuzzBytes(Data, Size);
    QBuffer source;
    source.setData(input);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    try {
        TEncryption::Decode(source, dest, FixedKey);
    } catch (const std::runtime_error &) {
        return 0;
    }
    // Without the signature the bytes are plain data and come out unchanged.
    if (!input.startsWith("BINARYSTREAM"))
        FuzzCheck(dest.data() == input, "plain data changed by decoding");
    return 0;
}
