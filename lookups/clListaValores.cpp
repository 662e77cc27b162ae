/*
 * Runs one lookup from start to finish: it checks the lookup's parts, reads its rows, shows them
 * in a modal frmListaValores and leaves the choice in CodIte and DesIte. The dialog writes into
 * this object through the pointer it is given, so the object must live until the dialog closes.
 * The class also serves as a keyed collection of code and text pairs, which the lookup does not
 * touch.
 */
#include "lookups/clListaValores.h"

#include "core/vaduru.h"
#include "lookups/frmListaValores.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/base/messagebox.h"
#include "platform/ui/modal.h"

#include <stdexcept>

namespace vaduru {

namespace {

} // namespace

bool clListaValores::CargarLista(const ValueListQuery &lookup, const QString &capItmCod, const QString &capItmDes,
                                 const QString &cTitulo)
{
    if (lookup.codeColumn.isEmpty() || lookup.descriptionColumn.isEmpty() || lookup.table.isEmpty()) {
        ui::messageBox(QStringLiteral("Error en parámetros de lista de valores"), ui::Buttons::Ok,
                       ui::Icon::Exclamation, QStringLiteral("Atención"));
        return false;
    }
    frmListaValores *dialog = nullptr;
    try {
        db::Recordset rows;
        {
            db::Connection connection;
            connection.open(gBaseDatos, gDbUsuario, gDbClave);
            rows = connection.openRecordset(frmListaValores::listQuery(lookup, false), lookup.values);
        }
        dialog = new frmListaValores(this);
        dialog->load(lookup, rows, capItmCod, capItmDes, cTitulo);
    } catch (const db::DbError &error) {
        delete dialog;
        frmListaValores::showError(error.number(), error.description());
        return false;
    }
    // True means only that the dialog closed. Nothing here clears CodIte, so on a reused object
    // leaving without a choice keeps the earlier pair.
    ui::runModal(dialog);
    delete dialog;
    return true;
}

clListaValores *clListaValores::Add(const QString &itemCode, const QString &itemText, const QString &key)
{
    // Each item has its own heap object, so the returned pointer survives growth of the vector,
    // until Remove or the owner's end.
    m_items.push_back({key, std::make_unique<clListaValores>(itemCode, itemText)});
    return m_items.back().item.get();
}

clListaValores &clListaValores::Item(int position)
{
    if (position < 1 || position > Count())
        throw std::out_of_range("clListaValores::Item");
    return *m_items[size_t(position - 1)].item;
}

clListaValores &clListaValores::Item(const QString &key)
{
    for (Entry &entry : m_items)
        if (!key.isEmpty() && entry.key == key)
            return *entry.item;
    throw std::out_of_range("clListaValores::Item");
}

void clListaValores::Remove(int position)
{
    if (position >= 1 && position <= Count())
        m_items.erase(m_items.begin() + (position - 1));
}

void showValueListNotFound()
{
    ui::messageBox(QStringLiteral("Lista de valores no encontrada"), ui::Buttons::Ok, ui::Icon::Exclamation,
                   QStringLiteral("Atención"));
}

} // namespace vaduru
