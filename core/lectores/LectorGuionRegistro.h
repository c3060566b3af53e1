#pragma once

#include "lectores/LectorGuion.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>
#include <optional>
#include <utility>

// Records of the ".guion" reader (and of the Final Draft reader's lines) while they are being
// built, for the records a script has thousands of (lines, breakdown marks, notes). Qt's
// QJsonObject::insert costs thousands of instructions per text member, because the key and the
// text each pass through a temporary CBOR container; the JSON parser instead writes straight into
// the object's storage. So a record writes its members as JSON text and becomes a QJsonObject
// through a parse, and the lines of a script are parsed all at once as one array.
//
// Values that reach the reader already as JSON (the free data of a line) are not written out but
// inserted after the parse exactly as they are, so no number or text is ever converted twice.
// Shared by the readers' sources only.
namespace LectorGuion {

class Registro
{
public:
    Registro();

    // Each key goes in at most once (a record never replaces a member) and must outlive the
    // record: the keys are literals.
    void insertar(QStringView clave, QStringView texto);
    void insertar(QStringView clave, bool valor);
    void insertar(QStringView clave, qint64 valor);
    void insertar(QStringView clave, std::nullptr_t);
    void insertar(QStringView clave, const QStringList &textos);
    void insertar(QStringView clave, const Registro &registro);
    void insertar(QStringView clave, const QList<Registro> &registros);
    // A pointer would otherwise turn silently into a boolean.
    template<typename T>
    void insertar(QStringView clave, const T *valor) = delete;

    // A value that is already JSON, kept exactly as it is.
    void insertarValor(const QString &clave, const QJsonValue &valor);
    // The members of `origen` whose keys the record does not have yet.
    void fusionar(const QJsonObject &origen);
    void fusionar(const QList<std::pair<QString, QJsonValue>> &origen);

    bool contiene(QStringView clave) const;
    QJsonObject objeto() const;
    // Back to an empty record, keeping the room already taken for the next one.
    void vaciar();

private:
    friend class ListaRegistros;

    // Makes room for a member whose value takes at most `bytesValor` bytes, writes its key and
    // returns where the value goes; `cerrar` then ends the text right after the value.
    char *abrir(QStringView clave, qsizetype bytesValor);
    void cerrar(char *fin);
    bool soloTexto() const { return valores.isEmpty(); }

    // The members written so far, always as a whole JSON object.
    QByteArray json;
    QVarLengthArray<QStringView, 16> claves;
    QList<std::pair<QString, QJsonValue>> valores;
};

// Records gathered in order into one JSON array, which is parsed once.
class ListaRegistros
{
public:
    ListaRegistros();

    void agregar(const Registro &registro);
    QJsonArray arreglo() const;

private:
    // The records so far, always as a whole JSON array.
    QByteArray json;
    qsizetype cantidad = 0;
    // The values of the records that have some, by position in the array.
    QList<std::pair<qsizetype, QList<std::pair<QString, QJsonValue>>>> valores;
};

// The records of the children of `lista` named `nombre`, skipping those `lector` refuses: as
// records, to go inside another one, or as one array.
template<typename Lector>
QList<Registro> registrosDe(const Nodo *lista, QStringView nombre, Lector lector)
{
    QList<Registro> resultado;
    if (!lista)
        return resultado;
    for (const Nodo &hijo : lista->elementos) {
        if (hijo.nombre != nombre)
            continue;
        if (std::optional<Registro> registro = lector(hijo))
            resultado.append(std::move(*registro));
    }
    return resultado;
}

template<typename Lector>
QJsonArray registros(const Nodo *lista, QStringView nombre, Lector lector)
{
    ListaRegistros resultado;
    if (!lista)
        return resultado.arreglo();
    for (const Nodo &hijo : lista->elementos) {
        if (hijo.nombre != nombre)
            continue;
        if (const std::optional<Registro> registro = lector(hijo))
            resultado.agregar(*registro);
    }
    return resultado.arreglo();
}

} // namespace LectorGuion
