#include "LineasDeVista.h"

#include "modelo/CambioTexto.h"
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
    const QString nuevo = primero.left(edicion.desde) + edicion.texto + ultimo.mid(resto);
    const QStringList partes = nuevo.split(u'\n');
    QStringList viejas;
    for (qsizetype k = i0; k <= i1; ++k)
        viejas.append(textoDe(m_lineas.at(k)));
    const QString viejo = viejas.join(u'\n');

    // The log takes the edit as the view logs its changes: cut back at both ends to what changed,
    // as far as a word starts, the end taken first unless only text went, and a replacement with
    // the spaces after it.
    const qsizetype alFinal = ultimo.size() - resto;
    CambioTexto::Extremos e
        = CambioTexto::extremosIguales(viejo, nuevo, edicion.desde, alFinal, true);
    if (nuevo.size() == e.prefijo + e.sufijo && viejo.size() > e.prefijo + e.sufijo)
        e = CambioTexto::extremosIguales(viejo, nuevo, edicion.desde, alFinal, false);
    QString quitado = viejo.mid(e.prefijo, viejo.size() - e.prefijo - e.sufijo);
    QString puesto = nuevo.mid(e.prefijo, nuevo.size() - e.prefijo - e.sufijo);
    if (!quitado.isEmpty() && !puesto.isEmpty()) {
        const qsizetype fin = e.prefijo + quitado.size();
        const QString espacios = viejo.mid(fin, CambioTexto::espaciosTras(viejo, fin));
        quitado.append(espacios);
        puesto.append(espacios);
    }
    const qsizetype saltosAntes = viejo.left(e.prefijo).count(u'\n');
    const qsizetype linea = i0 + saltosAntes;
    const qsizetype desde = e.prefijo - (QStringView(viejo).left(e.prefijo).lastIndexOf(u'\n') + 1);
    const qsizetype ultima = linea + quitado.count(u'\n');

    // The lines' names after it, as the view gives them: those before the logged change keep
    // theirs, each break it puts in begins a line with a new name, and the lines after it keep
    // theirs.
    QStringList nombres;
    for (qsizetype k = 0; k < puesto.count(u'\n'); ++k)
        nombres.append(k < edicion.nuevas.size() ? edicion.nuevas.at(k) : Renglon::nuevoId());
    QList<QJsonObject> nuevas;
    for (qsizetype j = 0; j < partes.size(); ++j) {
        const qsizetype antes = i0 + j;
        QJsonObject registro;
        if (antes <= linea)
            registro = m_lineas.at(antes);
        else if (j - (linea - i0) <= nombres.size())
            registro = QJsonObject {{"id", nombres.at(j - (linea - i0) - 1)}, {"tipo", "action"}};
        else
            registro = m_lineas.at(ultima + j - (linea - i0) - nombres.size());
        registro.insert("texto", partes.at(j));
        nuevas.append(registro);
    }
    if (!quitado.isEmpty() || !puesto.isEmpty()) {
        QJsonArray entrada {m_lineas.at(linea).value("id").toString(), qint64(desde),
                            qint64(quitado.size()), puesto};
        if (!nombres.isEmpty())
            entrada.append(QJsonArray::fromStringList(nombres));
        m_ediciones.append(entrada);
    }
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

// The view's own noting of a line's stretches.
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
