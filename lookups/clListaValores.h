#pragma once

#include "lookups/valuelistcatalogue.h"

#include <QString>

#include <memory>
#include <vector>

namespace vaduru {

// The value list: loads the codes and descriptions of one lookup into the value-list dialog,
// shows it modally, and afterwards holds the chosen row's code and description (both empty when
// the user left without a choice).
class clListaValores {
public:
    clListaValores() = default;
    clListaValores(const QString &itemCode, const QString &itemText)
        : CodIte(itemCode)
        , DesIte(itemText)
    {
    }

    // False when the lookup's columns or table are missing or the list cannot be loaded (the
    // reason is shown); True once the dialog has closed.
    bool CargarLista(const ValueListQuery &lookup, const QString &capItmCod, const QString &capItmDes,
                     const QString &cTitulo);

    // The item collection: 1-based positions or keys. Item throws std::out_of_range.
    clListaValores *Add(const QString &itemCode, const QString &itemText, const QString &key = QString());
    clListaValores &Item(int position);
    clListaValores &Item(const QString &key);
    int Count() const { return int(m_items.size()); }
    void Remove(int position);

    QString CodIte;
    QString DesIte;

private:
    struct Entry {
        QString key;
        std::unique_ptr<clListaValores> item;
    };
    std::vector<Entry> m_items;
};

// The one value list through which every lookup runs: created before a lookup, released after.
inline std::unique_ptr<clListaValores> gListaValores;

// What every caller shows when CargarLista answers False.
void showValueListNotFound();

} // namespace vaduru
