// The four messaging records: whatever text goes into whichever field, a record keeps exactly
// its width, every field its own width, and no length passes its field's width.

#include "core/messagingrecords.h"

#include <cstdlib>

namespace {

template <class Record> void fill(const QString &text, int seed)
{
    Record record;
    const int expectedSize = record.size();
    const auto layout = Record::layout();
    for (int i = 0; i < record.fieldCount(); ++i) {
        // Each field takes a different slice of the input, so that every field sees odd text.
        const QString value = text.mid((seed + i * 7) % qMax(1, int(text.size())));
        record.setText(i + 1, value);
    }
    if (record.size() != expectedSize || record.bytes().size() != expectedSize)
        std::abort();
    if (record.lengths().size() != record.fieldCount())
        std::abort();
    for (int i = 0; i < record.fieldCount(); ++i) {
        const int width = layout[size_t(i)].width;
        if (record.field(layout[size_t(i)].name).size() != width)
            std::abort();
        const qint32 length = record.lengths().at(i);
        if (length < 0 || length > width || (width == 1 && length != 0))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int seed = data[0];
    // The input as UTF-16 code units, lone surrogates included: the widest choice of text.
    const QString text(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    fill<vaduru::RegistroSesion>(text, seed);
    fill<vaduru::RegistroOrden>(text, seed);
    fill<vaduru::RegistroSubasta>(text, seed);
    fill<vaduru::RegistroSenal>(text, seed);
    return 0;
}
