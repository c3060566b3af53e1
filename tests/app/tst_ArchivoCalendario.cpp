#include "calendario/ArchivoCalendario.h"

#include "GuionCalendario.h"

#include "calendario/EtiquetaStrip.h"
#include "calendario/VistaCalendario.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
namespace G = GuionCalendario;

namespace {

const QString dia = u"2025-11-04"_s;

const QStringList encabezados {u"INT. CASA - NOCHE"_s, u"EXT. PARQUE - DÍA"_s,
                               u"INT. OFICINA - DÍA"_s};

// The scenes' rows as the editor lays them out: numbered 1 to 3, each named by its location.
QList<FilaEscena> filas()
{
    QList<FilaEscena> lista;
    const QStringList lugares {u"CASA"_s, u"PARQUE"_s, u"OFICINA"_s};
    for (int i = 0; i < 3; ++i) {
        FilaEscena fila;
        fila.id = u"e%1"_s.arg(i + 1);
        fila.numero = QString::number(i + 1);
        fila.locacion = lugares.at(i);
        lista.append(fila);
    }
    return lista;
}

// A banner in the archive, one in the column, and an archived duplicate of a scene that is no
// longer in the script.
QJsonObject configuracion()
{
    return {
        {"calendario_fecha_inicio_prod", "2025-11-03"},
        {"calendario_banners",
         QJsonArray {QJsonObject {{"id", "b-arch"},
                                  {"texto", "Traslado"},
                                  {"color", "#112233"},
                                  {"archivado", true}},
                     QJsonObject {{"id", "b-col"}, {"texto", "Comida"}, {"fecha", QJsonValue()}}}},
        {"calendario_duplicados",
         QJsonArray {QJsonObject {
             {"id", "d-ido"}, {"escenaId", "e-borrada"}, {"sufijo", "A"}, {"archivado", true}}}}};
}

// Scene 2 placed on a day, pinned and then archived, as the calendar's menu would.
void archivarLaSegunda(CalendarioRodaje &c)
{
    c.mover({u"e2"_s}, dia);
    c.alternarFijado({u"e2"_s});
    c.archivar({u"e2"_s});
}

} // namespace

// The calendar's archive sheet, opened from the window's "Ver archivo" over a real session on
// the stand-in service and worked with real clicks and keys.
class tst_ArchivoCalendario : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    struct Ventana
    {
        std::unique_ptr<SesionGuion> sesion;
        ControlEditor control;
        std::unique_ptr<VistaCalendario> vista;
    };

    std::unique_ptr<Ventana> abrir(const QJsonObject &configuracion, bool soloLectura,
                                   const ControlEditor::CambioCalendario &preparar)
    {
        const QString codigo
            = G::crear(m_entorno, encabezados, configuracion, soloLectura, preparar);
        if (codigo.isEmpty())
            return nullptr;
        auto ventana = std::make_unique<Ventana>();
        ventana->sesion = E::abrir(codigo);
        ventana->control.sesion = ventana->sesion.get();
        ventana->control.filasEscenas = filas();
        ventana->vista = std::make_unique<VistaCalendario>(*ventana->sesion, ventana->control);
        ventana->vista->show();
        if (!QTest::qWaitForWindowExposed(ventana->vista.get()))
            return nullptr;
        return ventana;
    }

    // Clicks "Ver archivo" and gives the sheet once it is up.
    static ArchivoCalendario *verArchivo(VistaCalendario &vista)
    {
        auto *boton = vista.findChild<QPushButton *>(u"verArchivo"_s);
        if (!boton)
            return nullptr;
        QTest::mouseClick(boton, Qt::LeftButton);
        if (!QTest::qWaitFor([&vista] { return archivoAbierto(vista) != nullptr; }, 5000))
            return nullptr;
        return archivoAbierto(vista);
    }

    // The archive sheet while it is shown.
    static ArchivoCalendario *archivoAbierto(VistaCalendario &vista)
    {
        for (ArchivoCalendario *archivo : vista.findChildren<ArchivoCalendario *>())
            if (archivo->isVisible())
                return archivo;
        return nullptr;
    }

    static QStringList listados(const ArchivoCalendario &archivo)
    {
        QStringList ids;
        for (const EtiquetaStrip *etiqueta : archivo.findChildren<EtiquetaStrip *>())
            ids.append(etiqueta->item().id);
        return ids;
    }

    static QPushButton *regresar(const ArchivoCalendario &archivo, const QString &id)
    {
        for (QPushButton *boton : archivo.findChildren<QPushButton *>(u"regresar"_s))
            if (boton->property("strip").toString() == id)
                return boton;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_ArchivoCalendario").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // Nothing archived: the sheet says so, 520 wide, with no list.
    void unArchivoVacio()
    {
        auto ventana = abrir({{"calendario_fecha_inicio_prod", "2025-11-03"}}, false, {});
        QVERIFY(ventana);
        ArchivoCalendario *archivo = verArchivo(*ventana->vista);
        QVERIFY(archivo);
        QCOMPARE(archivo->width(), 520);
        QVERIFY(archivo->isModal());
        auto *vacio = archivo->findChild<QLabel *>(u"vacio"_s);
        QVERIFY(vacio);
        QCOMPARE(vacio->text(), u"No hay nada en el archivo."_s);
        QVERIFY(vacio->minimumHeight() >= 120);
        QVERIFY(vacio->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(!archivo->findChild<QScrollArea *>());
        QVERIFY(listados(*archivo).isEmpty());
    }

    // The archived scene and banner are listed in calendar order, each on its colours, and the
    // duplicate of a scene gone from the script is not. "Regresar a Por asignar" on the scene is
    // one edit: the scene comes last in the column, undated, still pinned; the sheet shows the
    // banner alone afterwards, and Escape closes it.
    void regresarAPorAsignar()
    {
        auto ventana = abrir(configuracion(), false, archivarLaSegunda);
        QVERIFY(ventana);
        const CalendarioRodaje antes = G::calendario(*ventana->sesion);
        QVERIFY(G::strip(antes, u"e2"_s)->archivado);
        QVERIFY(antes.fijado(*G::strip(antes, u"e2"_s)));

        ArchivoCalendario *archivo = verArchivo(*ventana->vista);
        QVERIFY(archivo);
        QCOMPARE(listados(*archivo), (QStringList {u"e2"_s, u"b-arch"_s}));
        QVERIFY(archivo->findChild<QScrollArea *>()->minimumHeight() >= 240);
        const QList<EtiquetaStrip *> etiquetas = archivo->findChildren<EtiquetaStrip *>();
        QCOMPARE(etiquetas.at(0)->text(), u"2: PARQUE"_s);
        QCOMPARE(etiquetas.at(1)->text(), u"Traslado"_s);
        QCOMPARE(etiquetas.at(1)->fondo(), QColor(0x11, 0x22, 0x33));
        QPushButton *boton = regresar(*archivo, u"e2"_s);
        QVERIFY(boton);
        QCOMPARE(boton->text(), u"Regresar a Por asignar"_s);
        QVERIFY(boton->isFlat());
        QVERIFY(regresar(*archivo, u"b-arch"_s));

        const QString codigo = ventana->sesion->codigo();
        QTRY_VERIFY(E::quieta(*ventana->sesion));
        const qsizetype ediciones = G::ediciones(m_entorno, codigo);
        QTest::mouseClick(boton, Qt::LeftButton);

        QTRY_VERIFY(!G::strip(G::calendario(*ventana->sesion), u"e2"_s)->archivado);
        const CalendarioRodaje despues = G::calendario(*ventana->sesion);
        const QList<CalendarioRodaje::Item> columna = despues.items(std::nullopt);
        // Back at the very end of the column, after its banner too.
        QCOMPARE(columna.last().id, u"e2"_s);
        QVERIFY(!columna.last().fecha);
        QVERIFY(despues.fijado(columna.last()));
        // One edit reaches the service, and it holds the same.
        QTRY_VERIFY(E::quieta(*ventana->sesion));
        QTRY_COMPARE(G::ediciones(m_entorno, codigo), ediciones + 1);
        const CalendarioRodaje servicio(G::lineasDelServicio(m_entorno, codigo),
                                        ventana->sesion->datosConfiguracion(), {});
        QCOMPARE(servicio.items(std::nullopt).last().id, u"e2"_s);
        QVERIFY(!servicio.items(std::nullopt).last().fecha);

        QTRY_VERIFY((archivo = archivoAbierto(*ventana->vista))
                    && listados(*archivo) == QStringList {u"b-arch"_s});
        QTest::keyClick(archivo, Qt::Key_Escape);
        QTRY_VERIFY(!archivoAbierto(*ventana->vista));
    }

    // A reader sees the archive with no way to bring strips back.
    void unLectorSoloVe()
    {
        auto ventana = abrir(configuracion(), true, archivarLaSegunda);
        QVERIFY(ventana);
        QVERIFY(ventana->sesion->soloLectura());
        ArchivoCalendario *archivo = verArchivo(*ventana->vista);
        QVERIFY(archivo);
        QCOMPARE(listados(*archivo), (QStringList {u"e2"_s, u"b-arch"_s}));
        QVERIFY(archivo->findChildren<QPushButton *>(u"regresar"_s).isEmpty());
        QTest::mouseClick(archivo->findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        QTRY_VERIFY(!archivoAbierto(*ventana->vista));
    }
};

REGISTRAR_PRUEBA(tst_ArchivoCalendario)
#include "tst_ArchivoCalendario.moc"
