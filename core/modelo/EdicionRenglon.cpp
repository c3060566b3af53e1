#include "modelo/EdicionRenglon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

QByteArray EdicionesTexto::json() const
{
    if (!lista)
        return {};
    QJsonArray entradas;
    for (const EdicionRenglon &edicion : *lista) {
        QJsonArray entrada {edicion.id, qint64(edicion.desde), qint64(edicion.quitados),
                            edicion.texto};
        if (!edicion.nuevas.isEmpty())
            entrada.append(QJsonArray::fromStringList(edicion.nuevas));
        entradas.append(entrada);
    }
    return QJsonDocument(entradas).toJson(QJsonDocument::Compact);
}

EdicionesTexto EdicionesTexto::seguidaDe(const EdicionesTexto &despues) const
{
    if (!lista || !despues.lista)
        return {};
    // `despues` names the lines by the ids they were handed back with here, and its own new lines
    // by the names it gave them; the core, holding only these edits, knows the former by the
    // names these edits left them with.
    QSet<QString> propias;
    const auto nombre = [&](const QString &id) {
        return propias.contains(id) ? id : nombres.value(id, id);
    };
    EdicionesTexto juntas {*lista, {}};
    for (EdicionRenglon edicion : *despues.lista) {
        edicion.id = nombre(edicion.id);
        for (const QString &nueva : std::as_const(edicion.nuevas))
            propias.insert(nueva);
        juntas.lista->append(edicion);
    }
    juntas.nombres = nombres;
    for (auto it = despues.nombres.cbegin(); it != despues.nombres.cend(); ++it)
        juntas.nombres.insert(it.key(), nombre(it.value()));
    return juntas;
}
