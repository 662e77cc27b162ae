#pragma once

// The fields of a record the simulator received, read by their names in the record's layout, as
// the terminal's own records read them (FixedWidthRecord::field): a field's bytes over its width,
// padding and NUL bytes kept.

#include "core/messagingrecords.h"

#include <QByteArray>

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing {

// The named fields one after the other; a name the layout lacks throws std::out_of_range.
inline QByteArray recordFields(std::span<const vaduru::RecordField> layout, const QByteArray &record,
                               std::initializer_list<std::string_view> names)
{
    QByteArray bytes;
    for (const std::string_view name : names) {
        int offset = 0;
        const vaduru::RecordField *found = nullptr;
        for (const vaduru::RecordField &field : layout) {
            if (field.name == name) {
                found = &field;
                break;
            }
            offset += field.width;
        }
        if (!found)
            throw std::out_of_range("no record field named " + std::string(name));
        bytes += record.mid(offset, found->width);
    }
    return bytes;
}

// Of an order record (enviar_orden).
inline QByteArray orderFields(const QByteArray &record, std::initializer_list<std::string_view> names)
{
    return recordFields(vaduru::RegistroOrden::layout(), record, names);
}

// Of an auction record (enviar_subasta).
inline QByteArray auctionFields(const QByteArray &record, std::initializer_list<std::string_view> names)
{
    return recordFields(vaduru::RegistroSubasta::layout(), record, names);
}

// Of a signal record (enviar_senal).
inline QByteArray signalFields(const QByteArray &record, std::initializer_list<std::string_view> names)
{
    return recordFields(vaduru::RegistroSenal::layout(), record, names);
}

} // namespace testing
