#include "locaciones/EscenasEnLocacion.h"

#include "locaciones/ClimaJornada.h"
#include "locaciones/ClimaLocacion.h"
#include "produccion/ReportesDatos.h"
#include "servicio/ClienteAPI.h"

#include "EntornoSesion.h"
#include "ProduccionPrueba.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Must match the view's wording letter for letter: avisos() recognises notices by their text, so
// with a different wording a check that no notice is shown would pass unnoticed.
const QString sinEscenas = u"Todavía no hay escenas asignadas a esta locación."_s;

// The fixture production with its catalogued location "l1" on four scenes: 3 and 4 shot on
// 2024-02-05, 7 on 2024-02-06 and 11 not scheduled; 6 is linked too but omitted.
ProduccionPrueba produccion()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    // Scene s3 is not in this loop, yet the tests expect it listed, so its link has to come from
    // pequena().
    for (const char *id : {"s4", "s7", "s11", "s6"})
        p.linea(QString::fromLatin1(id))->resto.insert("locacionCatalogoId", "l1");
    // The link stays on s6 as well, so its absence from the list can be blamed on the omission and
    // not on a missing link.
    p.linea(u"s6"_s)->resto.insert("omitida", true);
    return p;
}

// Finds a total's card by object name and reads the label "valor" inside it. A missing card gives
// a text that matches no expected value, so the comparison fails legibly; a card that exists must
// contain that label.
QString valor(const EscenasEnLocacion &vista, const QString &tarjeta)
{
    const auto *caja = vista.findChild<QWidget *>(tarjeta);
    return caja ? caja->findChild<QLabel *>(u"valor"_s)->text() : u"(sin tarjeta)"_s;
}

// The headings come in the order findChildren walks the object tree, and the tests on scene order
// compare exactly that.
QStringList entradas(const EscenasEnLocacion &vista)
{
    QStringList textos;
    for (const auto *encabezado : vista.findChildren<QLabel *>(u"encabezado"_s))
        textos.append(encabezado->text());
    return textos;
}

// Each entry's widget is named after its scene id, so the lookup does not depend on its place in
// the list.
QString detalle(const EscenasEnLocacion &vista, const QString &id)
{
    const auto *entrada = vista.findChild<QWidget *>(id);
    return entrada ? entrada->findChild<QLabel *>(u"detalle"_s)->text() : u"(sin entrada)"_s;
}

// The notices shown above the list: at most one.
QStringList avisos(const EscenasEnLocacion &vista)
{
    QStringList textos;
    for (const auto *etiqueta : vista.findChildren<QLabel *>()) {
        // isHidden() asks whether the label itself was hidden, whatever the state of its parents,
        // so a notice that exists but was hidden does not count.
        if (!etiqueta->isHidden()
            && (etiqueta->text() == sinEscenas
                || etiqueta->text() == ClimaLocacion::avisoSinCoordenadas()))
            textos.append(etiqueta->text());
    }
    return textos;
}

} // namespace

// The column of scenes beside an open location record, over a cloud script of the stand-in
// service holding the fixture production.
class tst_EscenasEnLocacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The view receives a bare pointer to this session, so it must be destroyed first. It is,
    // because a test's view is a local that dies before cleanup() resets the session.
    std::unique_ptr<SesionGuion> m_sesion;
    ProduccionPrueba m_produccion;

    std::unique_ptr<EscenasEnLocacion> vista(const QJsonObject &ficha)
    {
        auto escenas = std::make_unique<EscenasEnLocacion>(ficha, m_sesion.get(),
                                                           m_produccion.filas);
        escenas->resize(230, 600);
        escenas->show();
        return escenas;
    }

    // Both coordinates are numbers; a latitude given as text counts as missing.
    static QJsonObject ubicada() { return {{"catalogoId", "l1"}, {"latitud", 19.43}, {"longitud", -99.13}}; }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means the environment started; otherwise the text becomes the failure
        // message.
        const QString error = m_entorno.iniciar(u"tst_EscenasEnLocacion"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Fixes the clock on the day before the first shooting day, so the scenes' dates lie one
        // to three days ahead whenever the test runs.
        ClimaLocacion::cache().setReloj([] { return QDateTime(QDate(2024, 2, 4), QTime(9, 0)); });
    }

    void init()
    {
        m_entorno.reiniciar();
        m_produccion = produccion();
        QJsonArray contenido;
        for (const Renglon &renglon : std::as_const(m_produccion.renglones))
            contenido.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Locaciones"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_sesion = EntornoSesion::abrir(codigo);
        // Stops here if the session did not load the whole script, before the totals fail in a
        // less obvious way.
        QCOMPARE(m_sesion->renglones().size(), m_produccion.renglones.size());
    }

    void cleanup() { m_sesion.reset(); }

    // The record lacks a catalogue id and its latitude is text, so both notices could apply; the
    // one about missing scenes is shown alone.
    void sinCatalogoNoHayEscenasNiAvisoDeCoordenadas()
    {
        const auto escenas = vista({{"latitud", "19.4"}});
        QCOMPARE(escenas->catalogoId(), std::nullopt);
        QCOMPARE(escenas->latitud(), std::nullopt);
        QCOMPARE(valor(*escenas, u"Escenas"_s), u"0"_s);
        QCOMPARE(valor(*escenas, u"Páginas"_s), u"0/8"_s);
        QCOMPARE(valor(*escenas, u"Jornadas"_s), u"0"_s);
        QCOMPARE(avisos(*escenas), QStringList {sinEscenas});
        QVERIFY(entradas(*escenas).isEmpty());
    }

    // Scenes 3 (4/8), 4 (2/8), 7 (6/8) and 11 (1/8); the omitted 6 is left out.
    void listaLasEscenasEnOrdenConSuDiaYSuLargo()
    {
        const auto escenas = vista(ubicada());
        QCOMPARE(entradas(*escenas),
                 (QStringList {u"3. INT. CASA DE ANA - DÍA"_s, u"4. EXT. CASA - DÍA"_s,
                               u"7. EXT. CALLE - NOCHE"_s, u"11. EXT. PARQUE - DÍA"_s}));
        QCOMPARE(valor(*escenas, u"Escenas"_s), u"4"_s);
        // 4 + 2 + 6 + 1 = 13 eighths, which is one page and 5/8. The days are two because scenes 3
        // and 4 share one date and 11 has none.
        QCOMPARE(valor(*escenas, u"Páginas"_s), u"1 5/8"_s);
        QCOMPARE(valor(*escenas, u"Jornadas"_s), u"2"_s);
        QCOMPARE(detalle(*escenas, u"s3"_s),
                 ReportesDatos::fechaCorta(u"2024-02-05"_s) + u" · 4/8"_s);
        QCOMPARE(detalle(*escenas, u"s11"_s), u"Sin agendar · 1/8"_s);
        QVERIFY(avisos(*escenas).isEmpty());
        // Every dated scene has its weather; the undated one none.
        QCOMPARE(escenas->findChild<QWidget *>(u"s3"_s)->findChildren<ClimaJornada *>().size(), 1);
        QVERIFY(escenas->findChild<QWidget *>(u"s11"_s)->findChildren<ClimaJornada *>().isEmpty());
    }

    // In the third row both coordinates are present, but the latitude is a string and is not
    // converted.
    void sinCoordenadasAvisaUnaVezYNoPideElClima_data()
    {
        QTest::addColumn<QJsonObject>("ficha");
        QTest::newRow("sin latitud") << QJsonObject {{"catalogoId", "l1"}, {"longitud", -99.1}};
        QTest::newRow("sin longitud") << QJsonObject {{"catalogoId", "l1"}, {"latitud", 19.4}};
        QTest::newRow("una latitud de texto")
            << QJsonObject {{"catalogoId", "l1"}, {"latitud", "19.4"}, {"longitud", -99.1}};
    }
    void sinCoordenadasAvisaUnaVezYNoPideElClima()
    {
        QFETCH(QJsonObject, ficha);
        const auto escenas = vista(ficha);
        QCOMPARE(avisos(*escenas), QStringList {ClimaLocacion::avisoSinCoordenadas()});
        QVERIFY(escenas->findChildren<ClimaJornada *>().isEmpty());
        // The missing coordinates cost the weather but not the list: the four scenes are still
        // there.
        QCOMPARE(entradas(*escenas).size(), 4);
    }

    // Eighths are never reduced: 12 gives "1 4/8" and not 1 1/2, while 16 leaves no remainder and
    // drops the fraction. In the last row the total is 1 + 2 + 1 + 1 = 5.
    void losOctavosSeEscribenComoEnElIndice_data()
    {
        QTest::addColumn<QList<qint64>>("largos");
        QTest::addColumn<QString>("escena");
        QTest::addColumn<QString>("total");
        QTest::newRow("12 octavos") << QList<qint64> {12, 0, 0, 0} << u"1 4/8"_s << u"1 4/8"_s;
        QTest::newRow("16 octavos") << QList<qint64> {16, 0, 0, 0} << u"2"_s << u"2"_s;
        QTest::newRow("un total de 5") << QList<qint64> {1, 2, 1, 1} << u"1/8"_s << u"5/8"_s;
    }
    void losOctavosSeEscribenComoEnElIndice()
    {
        QFETCH(QList<qint64>, largos);
        QFETCH(QString, escena);
        QFETCH(QString, total);
        const QStringList ids {u"s3"_s, u"s4"_s, u"s7"_s, u"s11"_s};
        for (FilaEscena &fila : m_produccion.filas) {
            // Lengths are matched to scenes by their place in ids. Rows outside it, such as the
            // omitted s6, keep their own length, which the total leaves out.
            if (const qsizetype i = ids.indexOf(fila.id); i >= 0)
                fila.octavos = largos.at(i);
        }
        const auto escenas = vista({{"catalogoId", "l1"}});
        QVERIFY(detalle(*escenas, u"s3"_s).endsWith(u" · "_s + escena));
        QCOMPARE(valor(*escenas, u"Páginas"_s), total);
    }

    // The rows the window took: the first of an id wins, and a heading missing from them shows
    // no number and counts nothing.
    void lasFilasDanNumeroYLargo()
    {
        FilaEscena repetida = m_produccion.filas.first();
        repetida.numero = u"99"_s;
        repetida.octavos = 40;
        m_produccion.filas.append(repetida);
        // Removes the row but not the session's line, so scene 7 keeps its entry and its heading
        // text while losing number and length.
        m_produccion.filas.removeIf([](const FilaEscena &fila) { return fila.id == u"s7"; });
        const auto escenas = vista({{"catalogoId", "l1"}});
        QCOMPARE(entradas(*escenas).first(), u"3. INT. CASA DE ANA - DÍA"_s);
        QCOMPARE(entradas(*escenas).at(2), u"EXT. CALLE - NOCHE"_s);
        QVERIFY(detalle(*escenas, u"s7"_s).endsWith(u" · 0/8"_s));
        // 4 + 2 + 0 + 1 = 7 eighths. Had the repeated row won, scene 3 would have brought in 40.
        QCOMPARE(valor(*escenas, u"Páginas"_s), u"7/8"_s);
    }

    // Linking a scene in the breakdown while the column is open lists it at once, with its day.
    void unaEscenaVinculadaAparece()
    {
        const auto escenas = vista(ubicada());
        QList<Renglon> lineas = m_sesion->renglones();
        for (Renglon &linea : lineas) {
            if (linea.id == u"s9")
                linea.resto.insert("locacionCatalogoId", "l1");
        }
        m_sesion->editar(lineas);
        // The view catches up through the event loop, so this waits for the count; once it has
        // changed, the rest can be compared directly.
        QTRY_COMPARE(valor(*escenas, u"Escenas"_s), u"5"_s);
        QCOMPARE(entradas(*escenas).at(3), u"9. INT. OFICINA - DÍA"_s);
        QCOMPARE(valor(*escenas, u"Jornadas"_s), u"3"_s);
        QCOMPARE(detalle(*escenas, u"s9"_s),
                 ReportesDatos::fechaCorta(u"2024-02-07"_s) + u" · 1"_s);
    }

    void elClimaDeUnDiaVieneDelServicio()
    {
        // The reply is in place before the view is built. Its coordinates pass through
        // ClimaLocacion::redondear and textoCoordenada instead of being typed in, so the key
        // follows their rounding and format.
        m_entorno.servicio.gancho(
            "POST", u"clima"_s,
            QJsonObject {{"lat", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(19.43))},
                         {"lon", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(-99.13))},
                         {"fecha", "2024-02-06"},
                         {"respuesta",
                          QJsonObject {{"temperaturaMax", 24}, {"temperaturaMin", 10},
                                       {"icono", "🌧️"}}}});
        const auto escenas = vista(ubicada());
        auto *clima = escenas->findChild<QWidget *>(u"s7"_s)->findChild<ClimaJornada *>();
        QVERIFY(clima);
        QCOMPARE(clima->fecha().value_or(QString()), u"2024-02-06"_s);
        QTRY_VERIFY(clima->cargado());
        // The temperature shown is the mean of the two extremes: (24 + 10) / 2 = 17.
        QCOMPARE(clima->text(), u"🌧️ 17°C"_s);
    }
};

REGISTRAR_PRUEBA(tst_EscenasEnLocacion)
#include "tst_EscenasEnLocacion.moc"
