/*
 * Turns catalogue items into table rows, serves them to views and orders them. `filas` builds the
 * rows of one category and `poner` installs them, along with whether the actor column exists.
 * Because that column can be absent, `data` and `headerData` first translate the view's column
 * with `columna` and then choose by its meaning. `OrdenElementos` compares the sort keys that
 * `data` gives under `rolOrden` and settles ties by source row.
 */
#include "ModeloElementos.h"

#include "produccion/Desglose.h"

#include <QGuiApplication>
#include <QPalette>

#include <limits>

namespace {

// An item without a readable text under the key yields an empty string, so rows need no missing
// state for these fields.
QString texto(const QJsonObject &item, const char *clave)
{
    return Desglose::comoTexto(item.value(QLatin1String(clave))).value_or(QString());
}

} // namespace

qint64 ModeloElementos::Fila::idOrden() const
{
    // Digits alone, after an optional sign: no blanks, no other characters.
    const qsizetype inicio = personajeId.startsWith(u'+') || personajeId.startsWith(u'-') ? 1 : 0;
    // Something must follow the sign: "+" alone and the empty text are not numbers.
    bool soloDigitos = personajeId.size() > inicio;
    for (qsizetype i = inicio; i < personajeId.size() && soloDigitos; ++i)
        soloDigitos = personajeId.at(i) >= u'0' && personajeId.at(i) <= u'9';
    bool valido = false;
    // The digits were checked first because `toLongLong` by itself accepts surrounding blanks.
    // "-12" gives -12, while "3A" and a number too large for 64 bits get the maximum and sort last
    // in ascending order.
    const qint64 valor = soloDigitos ? personajeId.toLongLong(&valido) : 0;
    return valido ? valor : std::numeric_limits<qint64>::max();
}

QList<ModeloElementos::Fila> ModeloElementos::filas(const QString &categoria,
                                                    const QList<QJsonObject> &catalogo,
                                                    const QList<Renglon> &renglones)
{
    QList<Fila> lista;
    for (const QJsonObject &item : catalogo) {
        // An item with no category text compares as an empty optional, which differs from every
        // string, the empty one included.
        if (Desglose::comoTexto(item.value(u"categoria")) != categoria)
            continue;
        Fila fila;
        fila.id = texto(item, "id");
        fila.personajeId = texto(item, "personajeId");
        fila.nombre = texto(item, "nombre");
        fila.actor = texto(item, "actor");
        fila.escenas = Desglose::escenas(fila.id, renglones);
        fila.fotoRuta = Desglose::comoTexto(item.value(u"fotoRuta"));
        fila.fotoLocal = Desglose::comoTexto(item.value(u"fotoLocal"));
        lista.append(fila);
    }
    return lista;
}

ModeloElementos::ModeloElementos(QObject *padre)
    : QAbstractTableModel(padre)
{ }

// A full reset, since the number of columns can change together with the rows; views drop their
// old indexes.
void ModeloElementos::poner(QList<Fila> filas, bool conActor)
{
    beginResetModel();
    m_filas = std::move(filas);
    m_conActor = conActor;
    endResetModel();
}

ModeloElementos::Columna ModeloElementos::columna(int visible) const
{
    // Without the actor, view columns 0 and 1 keep their meaning and view column 2 becomes 3,
    // `apariciones`.
    if (!m_conActor && visible >= actor)
        return Columna(visible + 1);
    return Columna(visible);
}

int ModeloElementos::visible(Columna columna) const
{
    // The inverse of `columna`: `apariciones`, 3 in the model, is shown at 2.
    if (!m_conActor && columna > actor)
        return int(columna) - 1;
    return int(columna);
}

int ModeloElementos::rowCount(const QModelIndex &padre) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return padre.isValid() ? 0 : int(m_filas.size());
}

int ModeloElementos::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : (m_conActor ? 4 : 3);
}

QVariant ModeloElementos::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const Fila &fila = m_filas.at(indice.row());
    // Answered before the column is looked at, so any cell of a row gives the element's id.
    if (rol == rolId)
        return fila.id;
    const Columna cual = columna(indice.column());
    // Keys keep their own types, so IDs and appearances sort as numbers: 9 before 10, which as
    // text would come after.
    if (rol == rolOrden) {
        switch (cual) {
        case id:
            return fila.idOrden();
        case elemento:
            return fila.nombre;
        case actor:
            return fila.actor;
        case apariciones:
            return fila.apariciones();
        }
        return {};
    }
    if (rol == Qt::DisplayRole) {
        if (cual == id)
            return fila.personajeId.isEmpty() ? QStringLiteral("—") : fila.personajeId;
        if (cual == actor)
            return fila.actor.isEmpty() ? QStringLiteral("—") : fila.actor;
        return {};
    }
    if (rol == Qt::ForegroundRole && (cual == id || cual == actor))
        return QGuiApplication::palette().color(QPalette::PlaceholderText);
    if (rol == Qt::TextAlignmentRole && cual == id)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ModeloElementos::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    switch (columna(seccion)) {
    case id:
        return tr("ID");
    case elemento:
        return tr("Elemento");
    case actor:
        return tr("Actor");
    case apariciones:
        return tr("Apariciones");
    }
    return {};
}

bool OrdenElementos::lessThan(const QModelIndex &izquierda, const QModelIndex &derecha) const
{
    const QVariant a = izquierda.data(ModeloElementos::rolOrden);
    const QVariant b = derecha.data(ModeloElementos::rolOrden);
    // The result can also be unordered, when the values cannot be compared; that case is settled
    // by row like a tie.
    const QPartialOrdering orden = QVariant::compare(a, b);
    if (orden == QPartialOrdering::Less)
        return true;
    if (orden == QPartialOrdering::Greater)
        return false;
    // Equal keys: catalogue order, in either direction of the sort.
    const bool antes = izquierda.row() < derecha.row();
    // For a descending sort the proxy calls this with the operands swapped, so the tie is reversed
    // too. With equal rows 2 and 5 it asks whether 5 is less than 2; answering true keeps 2 first.
    return sortOrder() == Qt::AscendingOrder ? antes : !antes;
}
