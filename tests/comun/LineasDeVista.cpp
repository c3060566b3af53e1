#include "LineasDeVista.h"

#include "modelo/Renglon.h"

#include <QJsonDocument>

namespace {

QString textoDe(const QJsonObject &linea)
{
    return linea.value("texto").toString();
}

} // namespace

LineasDeVista::LineasDeVista(const QJsonArray &elementos)
{
    for (const QJsonValue &e : elementos)
        m_lineas.append(e.toObject());
}

qsizetype LineasDeVista::indice(const QString &id) const
{
    for (qsizetype i = 0; i < m_lineas.size(); ++i) {
        if (m_lineas.at(i).value("id").toString() == id)
            return i;
    }
    qFatal("La vista no tiene la línea %s", qPrintable(id));
}

void LineasDeVista::editar(const Edicion &edicion)
{
    const qsizetype i0 = indice(edicion.id);
    const QString primero = textoDe(m_lineas.at(i0));
    if (edicion.desde < 0 || edicion.desde > primero.size() || edicion.quitados < 0)
        qFatal("Edición fuera de la línea %s", qPrintable(edicion.id));
    // The line the removal ends in, and where in it.
    qsizetype i1 = i0;
    qsizetype resto = edicion.desde + edicion.quitados;
    while (resto > textoDe(m_lineas.at(i1)).size()) {
        resto -= textoDe(m_lineas.at(i1)).size() + 1;
        if (++i1 == m_lineas.size())
            qFatal("Edición más allá del final en la línea %s", qPrintable(edicion.id));
    }
    const QString ultimo = textoDe(m_lineas.at(i1));
    const QStringList partes
        = QString(primero.left(edicion.desde) + edicion.texto + ultimo.mid(resto)).split(u'\n');

    QJsonArray entrada {edicion.id, qint64(edicion.desde), qint64(edicion.quitados), edicion.texto};
    QJsonArray nombres;
    QList<QJsonObject> nuevas;
    QJsonObject cabeza = m_lineas.at(i0);
    cabeza.insert("texto", partes.at(0));
    nuevas.append(cabeza);
    for (qsizetype j = 1; j < partes.size(); ++j) {
        const QString id
            = j <= edicion.nuevas.size() ? edicion.nuevas.at(j - 1) : Renglon::nuevoId();
        nombres.append(id);
        nuevas.append(QJsonObject {{"id", id}, {"tipo", "action"}, {"texto", partes.at(j)}});
    }
    if (!nombres.isEmpty())
        entrada.append(nombres);
    m_ediciones.append(entrada);
    m_pendiente = true;

    // The stretches, as the view notes them: the line that keeps its name keeps the text before
    // the range, and the text after it only when nothing else came between; the lines the edit
    // joined to it lose theirs, and new lines have none yet.
    const bool sola = i1 == i0 && partes.size() == 1;
    anotarLinea(edicion.id, primero, partes.at(0), edicion.desde, sola ? ultimo.size() - resto : 0);
    for (qsizetype k = i0 + 1; k <= i1; ++k)
        m_zonas.remove(m_lineas.at(k).value("id").toString());

    m_lineas.remove(i0, i1 - i0 + 1);
    for (qsizetype j = 0; j < nuevas.size(); ++j)
        m_lineas.insert(i0 + j, nuevas.at(j));
}

void LineasDeVista::cambiarTipo(const QString &id, const QString &tipo)
{
    m_lineas[indice(id)].insert("tipo", tipo);
    m_pendiente = true;
}

void LineasDeVista::editar(const QList<Edicion> &ediciones)
{
    for (const Edicion &e : ediciones)
        editar(e);
}

// The same trimming as the view's: characters equal at both ends of what is left outside the
// fixed text did not change either, and a stretch never cuts a surrogate pair.
void LineasDeVista::anotarLinea(const QString &id, const QString &antes, const QString &despues,
                                qsizetype fijoAlInicio, qsizetype fijoAlFinal)
{
    ZonaEditada zona = m_zonas.value(id);
    if (Zonas::anotarCambio(zona, antes, despues, fijoAlInicio, fijoAlFinal))
        m_zonas.insert(id, std::move(zona));
}

qsizetype LineasDeVista::posicion(const QString &id, qsizetype desde) const
{
    qsizetype lugar = 0;
    for (const QJsonObject &linea : m_lineas) {
        if (linea.value("id").toString() == id)
            return lugar + desde;
        lugar += textoDe(linea).size() + 1;
    }
    qFatal("La vista no tiene la línea %s", qPrintable(id));
}

QString LineasDeVista::texto(const QString &id) const
{
    return textoDe(m_lineas.at(indice(id)));
}

QStringList LineasDeVista::textos() const
{
    QStringList lista;
    for (const QJsonObject &linea : m_lineas)
        lista.append(textoDe(linea));
    return lista;
}

QStringList LineasDeVista::ids() const
{
    QStringList lista;
    for (const QJsonObject &linea : m_lineas)
        lista.append(linea.value("id").toString());
    return lista;
}

QByteArray LineasDeVista::registros() const
{
    QJsonArray lista;
    for (const QJsonObject &linea : m_lineas)
        lista.append(linea);
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

QByteArray LineasDeVista::ediciones() const
{
    return QJsonDocument(m_ediciones).toJson(QJsonDocument::Compact);
}

void LineasDeVista::devuelta()
{
    m_ediciones = {};
    m_zonas.clear();
    m_pendiente = false;
}
