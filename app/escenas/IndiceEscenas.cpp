#include "IndiceEscenas.h"

#include "produccion/Desglose.h"

#include "modelo/NumeracionEscenas.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Spaces and tabs, never line breaks: a heading's parts keep a break a writer put inside them.
QString sinBlancosLaterales(const QString &texto)
{
    auto blanco = [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r';
    };
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString limpio(const QString &parte)
{
    static const QRegularExpression puntoFinal(QStringLiteral("\\.\\s*$"));
    QString texto = sinBlancosLaterales(parte);
    texto.remove(puntoFinal);
    return texto.toUpper();
}

// The note entries of a line hold at least one that is not resolved.
bool tieneNotaAbierta(const Renglon &renglon)
{
    if (renglon.resto.isEmpty())
        return false;
    const auto notas = renglon.resto.constFind(QLatin1StringView("notas"));
    if (notas == renglon.resto.constEnd() || !notas->isArray())
        return false;
    for (const QJsonValue &nota : notas->toArray()) {
        if (nota.isObject() && !nota.toObject().value(u"resuelta").isObject())
            return true;
    }
    return false;
}

QSet<QString> escenasConNotas(const QList<Renglon> &renglones)
{
    QSet<QString> conNotas;
    const QString *actual = nullptr;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading")
            actual = &renglon.id;
        if (actual && !conNotas.contains(*actual) && tieneNotaAbierta(renglon))
            conNotas.insert(*actual);
    }
    return conNotas;
}

} // namespace

namespace IndiceEscenas {

QList<FilaEscena> filas(const QList<Paginacion::Escena> &escenas, double finDocumento,
                        const QList<Renglon> &renglones)
{
    // The lines of the listed headings by id; the first of several lines with one id wins. Only
    // the listed ids are kept, so the table stays as small as the list of scenes.
    QHash<QString, const Renglon *> porId;
    porId.reserve(escenas.size());
    for (const Paginacion::Escena &escena : escenas)
        porId.insert(escena.id, nullptr);
    for (const Renglon &renglon : renglones) {
        const auto buscada = porId.find(renglon.id);
        if (buscada != porId.end() && !*buscada)
            *buscada = &renglon;
    }
    const QSet<QString> conNotas = escenasConNotas(renglones);

    QList<FilaEscena> lista;
    lista.reserve(escenas.size());
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        const Paginacion::Escena &escena = escenas.at(i);
        const Renglon *linea = porId.value(escena.id);
        const Encabezado partes = analizar(linea ? linea->texto() : QString());

        const double fin
            = i + 1 < escenas.size() ? escenas.at(i + 1).y : std::max(escena.y, finDocumento);
        const auto hojaInicio = static_cast<qint64>(escena.y / pasoHoja);
        const auto hojaFin = static_cast<qint64>(fin / pasoHoja);
        // Every page boundary crossed takes away the band between two text areas.
        const double largo = fin - escena.y - franjaSinTexto * double(hojaFin - hojaInicio);
        const auto octavos = static_cast<qint64>(std::round(std::max(largo, 0.0) / altoTexto * 8));

        FilaEscena fila;
        fila.id = escena.id;
        fila.numero = (linea ? NumeracionEscenas::numero(*linea) : std::nullopt)
                          .value_or(QString::number(i + 1));
        fila.prefijo = partes.prefijo;
        fila.locacion = partes.locacion;
        fila.tiempo = partes.tiempo;
        fila.pagina = hojaInicio + 1;
        fila.octavos = std::max<qint64>(octavos, 1);
        const QJsonValue marcador = linea ? linea->resto.value(u"marcador") : QJsonValue();
        fila.marcador = marcador.isBool() && marcador.toBool();
        fila.notas = conNotas.contains(escena.id);
        fila.clave = clave(partes.prefijo, partes.tiempo);
        lista.append(fila);
    }
    return lista;
}

QList<FilaEscena> filasDeVista(const VistaGuion &vista, const QList<Renglon> &renglones)
{
    const DisposicionGuion *disposicion = vista.disposicion();
    return filas(vista.escenas(), disposicion ? double(disposicion->alto()) : 0.0, renglones);
}

Encabezado analizar(const QString &texto)
{
    const QString recortado = texto.trimmed();

    Encabezado partes;
    QString resto = recortado;
    const Desglose::Prefijo prefijo = Desglose::prefijo(recortado);
    if (prefijo.hay()) {
        partes.prefijo
            = sinBlancosLaterales(recortado.mid(prefijo.inicio, prefijo.fin - prefijo.inicio))
                  .toUpper();
        resto = recortado.mid(prefijo.fin);
    }

    qsizetype inicio = 0;
    while (inicio < resto.size() && (resto.at(inicio) == u'.' || resto.at(inicio).isSpace()))
        ++inicio;
    resto = resto.mid(inicio);

    const qsizetype guion = resto.lastIndexOf(QStringLiteral(" - "));
    if (guion < 0) {
        partes.locacion = limpio(resto);
    } else {
        partes.locacion = limpio(resto.left(guion));
        partes.tiempo = limpio(resto.mid(guion + 3));
    }
    return partes;
}

QString clave(const QString &prefijo, const QString &tiempo)
{
    QString lado = QStringLiteral("OTRO");
    if (prefijo.startsWith(u"INT"))
        lado = QStringLiteral("INT");
    else if (prefijo.startsWith(u"EXT"))
        lado = QStringLiteral("EXT");

    // First rule that holds; "NOCHE" before "DÍA", so «DÍA Y NOCHE» is night.
    static const QList<std::pair<QString, QString>> reglas {
        {QStringLiteral("NOCHE"), QStringLiteral("NOCHE")},
        {QStringLiteral("ANOCHECER"), QStringLiteral("NOCHE")},
        {QStringLiteral("TARDE"), QStringLiteral("TARDE")},
        {QStringLiteral("DÍA"), QStringLiteral("DIA")},
        {QStringLiteral("DIA"), QStringLiteral("DIA")},
        {QStringLiteral("AMANECER"), QStringLiteral("DIA")},
    };
    QString momento = QStringLiteral("OTRO");
    for (const auto &[contiene, valor] : reglas) {
        if (tiempo.contains(contiene)) {
            momento = valor;
            break;
        }
    }
    return lado + u'-' + momento;
}

qint64 pagina(double y)
{
    return static_cast<qint64>(y / pasoHoja) + 1;
}

QString octavosTexto(qint64 octavos)
{
    const qint64 paginas = octavos / 8;
    const qint64 resto = octavos % 8;
    if (paginas == 0)
        return QStringLiteral("%1/8").arg(resto);
    if (resto == 0)
        return QString::number(paginas);
    return QStringLiteral("%1 %2/8").arg(paginas).arg(resto);
}

} // namespace IndiceEscenas
