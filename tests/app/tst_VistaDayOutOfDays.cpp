#include "tiras/VistaDayOutOfDays.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "PdfPrueba.h"
#include "ProduccionDood.h"

#include "editor/ControlEditor.h"
#include "produccion/CalendarioRodaje.h"
#include "tiras/TablaDayOutOfDays.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using E = EntornoSesion;

using namespace Qt::StringLiterals;

namespace {

// Turns rows into the JSON the service stores. The remaining fields go in first, so id, tipo and
// texto win if resto happens to hold the same keys.
QJsonArray contenido(const QList<Renglon> &renglones)
{
    QJsonArray lista;
    for (const Renglon &r : renglones) {
        QJsonObject e = r.resto;
        e.insert("id", r.id);
        e.insert("tipo", r.tipo);
        e.insert("texto", r.texto());
        lista.append(e);
    }
    return lista;
}

QJsonArray catalogo(const QList<QJsonObject> &items)
{
    QJsonArray lista;
    for (const QJsonObject &item : items)
        lista.append(item);
    return lista;
}

// Matches the whole text and ignores visibility, so a test can also ask for a button that should
// be hidden. Returns null when nothing matches.
QPushButton *boton(QWidget &raiz, const QString &texto)
{
    for (QPushButton *b : raiz.findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

// Chooses the entry of the next popup menu that starts with `texto`, and records every entry.
// The watch ends with `dueno`, so one that saw no menu cannot reach a later test.
void elegirEnMenu(QObject *dueno, const QString &texto, QStringList *entradas)
{
    // Call this before the click or key that opens the menu: the tests read the entries right
    // after that event returns, so the choice has to happen while the menu is open.
    auto *reloj = new QTimer(dueno);
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, texto, entradas] {
        // Until a menu is up there is no active popup, and the timer simply tries again 10 ms
        // later.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before anything is triggered, because an action that runs its own event loop
        // would let the timer fire again and record the entries twice. Deletion is deferred since
        // this code runs inside the timer's own signal.
        reloj->stop();
        reloj->deleteLater();
        QAction *elegida = nullptr;
        for (QAction *accion : menu->actions()) {
            // The loop continues past the match so that the whole menu is recorded, with a dash
            // for each separator. Only the first entry with the prefix is chosen.
            entradas->append(accion->isSeparator() ? QStringLiteral("—") : accion->text());
            if (!elegida && !accion->isSeparator() && accion->text().startsWith(texto))
                elegida = accion;
        }
        if (elegida)
            menu->setActiveAction(elegida);
        if (elegida)
            elegida->trigger();
        // Closed even when nothing matched, so that a menu left open does not hold up the test.
        menu->close();
    });
    reloj->start();
}

} // namespace

// Each test declares session, control and window in that order. The window is built from the other
// two, so it has to be destroyed first, which reverse destruction order ensures.
class tst_VistaDayOutOfDays : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Shared by all tests and not emptied between them, so each export uses a file name of its
    // own.
    QTemporaryDir m_destino;
    // Answers this suite's save panels and keeps its alerts.
    EscritorioPrueba m_escritorio;

    // Creates a script on the service and returns its code. Ana is the signed-in account; with
    // lectora the script belongs to Beto and Ana only gets the "lector" role.
    QString crear(const ProduccionDood &p, const QString &titulo = QStringLiteral("Mi Guion"),
                  bool lectora = false)
    {
        QJsonObject datos {{"dueno", m_entorno.ana.id},
                           {"titulo", titulo},
                           {"configuracion", p.configuracion},
                           {"catalogo", catalogo(p.catalogo)},
                           {"contenido", contenido(p.renglones)}};
        if (lectora) {
            // Replaces the owner set above. Roles are keyed by account id, written as text because
            // JSON keys are strings.
            datos.insert("dueno", m_entorno.beto.id);
            datos.insert("roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}});
        }
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", datos)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        if (lectora) {
            // The owner opens it first, so its shared document exists.
            Cuenta::shared().setToken(m_entorno.beto.token);
            // Opening uses the current account's token, so it is switched to the owner for this
            // step and back to Ana before the test opens her session.
            E::abrir(codigo)->cerrar();
            Cuenta::shared().setToken(m_entorno.ana.token);
        }
        return codigo;
    }

    // Recorded requests keep their body as text, so it is parsed again here. A missing or
    // malformed body gives an empty object instead of an error.
    static QJsonObject cambiosDe(const QJsonValue &peticion)
    {
        return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
            .object()
            .value("cambios")
            .toObject();
    }

    // Right-clicks a day cell of the grid.
    static void clicDerecho(TablaDayOutOfDays *tabla, int fila, int columna)
    {
        const QRect celda = tabla->rectanguloCelda(fila, columna);
        // The cell rectangle is in the coordinates of the days block; the global point is what a
        // popup is placed by.
        QContextMenuEvent evento(QContextMenuEvent::Mouse, celda.center(),
                                 tabla->bloqueDias()->mapToGlobal(celda.center()));
        // sendEvent delivers at once and returns after the handler has run, so a menu the handler
        // runs to its end is finished by the next line.
        QApplication::sendEvent(tabla->bloqueDias(), &evento);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaDayOutOfDays").isEmpty(), "entorno");
        QVERIFY(m_destino.isValid());
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }

    void abreEnRepartoConSusCodigosYTotales()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        auto *lista = vista.findChild<QListWidget *>();
        // Twenty groups, numbered from 0, so row 19 used below is the last one, "Unidades".
        QCOMPARE(lista->count(), 20);
        QCOMPARE(lista->currentItem()->text(), QStringLiteral("Reparto"));
        const auto filas = vista.tabla()->filas();
        QCOMPARE(filas.size(), 3);
        QCOMPARE(filas.at(0).idVisible + ". " + filas.at(0).nombre, QStringLiteral("1. Ana María"));
        QCOMPARE(filas.at(0).celdas.first().codigo, QStringLiteral("SW"));
        QCOMPARE(filas.at(0).celdas.last().codigo, QStringLiteral("WF"));
        QCOMPARE(filas.at(0).total(), 6);
        QVERIFY(boton(vista, "Exportar CSV")->isVisible());
        QVERIFY(boton(vista, "Exportar PDF")->isVisible());
        // Two units: the picker, hidden for the units group, which lists both.
        auto *unidades = vista.findChild<QComboBox *>();
        QVERIFY(unidades->isVisible());
        lista->setCurrentRow(19);
        QCOMPARE(vista.etiqueta(), QStringLiteral("Unidades"));
        QVERIFY(!unidades->isVisible());
        QCOMPARE(vista.tabla()->filas().size(), 2);
        // A click that would leave no group chosen keeps the current one.
        lista->clearSelection();
        QCOMPARE(lista->currentItem()->text(), QStringLiteral("Unidades"));
        lista->setCurrentRow(0);
        unidades->setCurrentIndex(2);
        // Qt emits activated only for a user's choice and not for setCurrentIndex, so the test
        // emits it by hand. Index 2 narrows the list from three people to Luis.
        Q_EMIT unidades->activated(2);
        QCOMPARE(vista.tabla()->filas().size(), 1);
        QCOMPARE(vista.tabla()->filas().first().nombre, QStringLiteral("Luis"));
    }

    void soloLosDiasSeDesplazan()
    {
        auto sesion = E::abrir(crear(ProduccionDood::larga(40, 30)));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        TablaDayOutOfDays *tabla = vista.tabla();
        QCOMPARE(tabla->columnas().size(), 40);
        // Positions are taken relative to the window before scrolling, to compare with those after
        // it.
        const QPoint nombres = tabla->bloqueNombres()->mapTo(&vista, QPoint());
        const QPoint totales = tabla->bloqueTotales()->mapTo(&vista, QPoint());
        QScrollBar *barra = tabla->areaDias()->horizontalScrollBar();
        // Without overflow there would be nothing to scroll and the comparisons below would pass
        // without proving anything.
        QVERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum());
        QCOMPARE(tabla->bloqueNombres()->mapTo(&vista, QPoint()), nombres);
        QCOMPARE(tabla->bloqueTotales()->mapTo(&vista, QPoint()), totales);
        // Only y is compared for the days, since x is what scrolling moves. Equal tops and equal
        // heights keep the rows of the three blocks in line.
        QCOMPARE(tabla->bloqueDias()->mapTo(&vista, QPoint()).y(), nombres.y());
        QCOMPARE(tabla->bloqueDias()->height(), tabla->bloqueNombres()->height());
        QCOMPARE(tabla->bloqueTotales()->height(), tabla->bloqueNombres()->height());
    }

    void unaMarcaSeGuardaYSeVe()
    {
        const QString codigo = crear(ProduccionDood::marzo());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QStringList entradas;
        // Column 1 of the first row is a hold day, so its menu ticks Hold and ends with the entry
        // that removes the mark.
        elegirEnMenu(&vista, "Pickup", &entradas);
        clicDerecho(vista.tabla(), 0, 1);
        QCOMPARE(entradas,
                 QStringList({"Hold ✓", "Viaje", "Pickup", "Ensayo", "Prueba de vestuario", "—",
                              "Ninguno (quitar)"}));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH").size(), 1,
            10000);
        const QJsonObject cambios = cambiosDe(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH").first());
        // Only the extras travel in the PATCH; any other key would mean the window overwrites
        // configuration it did not change.
        QCOMPARE(cambios.keys(), QStringList({"day_out_of_days_extras"}));
        QTRY_COMPARE(vista.tabla()->filas().first().celdas.at(1).codigo, QStringLiteral("P"));
        // The pickup replaces the hold instead of adding to it: the row's total was 6 with the
        // hold and is 5 now, with no hold left.
        QCOMPARE(vista.tabla()->filas().first().hold, 0);
        QCOMPARE(vista.tabla()->filas().first().total(), 5);
    }

    void conTeclasSeMarcaUnViaje()
    {
        const QString codigo = crear(ProduccionDood::marzo());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        TablaDayOutOfDays *tabla = vista.tabla();
        tabla->setFocus();
        QTest::keyClick(tabla, Qt::Key_Right); // the first cell becomes current
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(tabla, Qt::Key_Right);
        // The point holds the row in x and the column in y. The first press lands on column 0 and
        // the four after it reach column 4.
        QCOMPARE(tabla->actual(), QPoint(0, 4));
        QStringList entradas;
        elegirEnMenu(&vista, "Viaje", &entradas);
        QTest::keyClick(tabla, Qt::Key_Menu);
        // Five entries here, against seven on the hold day, where a separator and the removal
        // entry follow the marks.
        QCOMPARE(entradas.size(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(tabla->filas().first().celdas.at(4).codigo, QStringLiteral("TR"),
                                  10000);
        QCOMPARE(tabla->filas().first().viaje, 2);
        // Extras are nested by group, element id and ISO date. Column 4 is 2025-03-07, and the
        // stored value is the mark's internal name and not the code "TR" shown in the grid.
        QCOMPARE(sesion->datosConfiguracion()
                     .value("day_out_of_days_extras")
                     .toObject()
                     .value("Reparto")
                     .toObject()
                     .value("c1")
                     .toObject()
                     .value("2025-03-07")
                     .toString(),
                 QStringLiteral("viaje_dood"));
    }

    void sinMenuDondeNoSeMarca()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QStringList entradas;
        elegirEnMenu(&vista, "Hold", &entradas);
        clicDerecho(vista.tabla(), 0, 0); // a work day
        clicDerecho(vista.tabla(), 0, 2); // the holiday
        // Gives the watch about ten ticks to catch a menu that opens late. Had one opened, its
        // entries would be in the list even though the watch closes it.
        QTest::qWait(100);
        QVERIFY(entradas.isEmpty());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void unaLectoraNoAbreMenus()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo(), QStringLiteral("Mi Guion"), true));
        QVERIFY(sesion->soloLectura());
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // The reader still sees the marks. This is the same hold cell that opens a menu for
        // someone who can write, so the missing menu comes from the role and not from the day.
        QCOMPARE(vista.tabla()->filas().first().celdas.at(1).codigo, QStringLiteral("H"));
        QStringList entradas;
        elegirEnMenu(&vista, "Hold", &entradas);
        clicDerecho(vista.tabla(), 0, 1);
        QTest::qWait(100);
        QVERIFY(entradas.isEmpty());
    }

    void quitarLaUltimaMarcaGuardaUnDiccionarioVacio()
    {
        ProduccionDood p = ProduccionDood::marzo();
        // Replaces the whole extras value, leaving one mark on column 1 so that removing it
        // empties every level.
        p.configuracion.insert(
            "day_out_of_days_extras",
            QJsonObject {{"Reparto", QJsonObject {{"c1", QJsonObject {{"2025-03-04", "reten"}}}}}});
        const QString codigo = crear(p);
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QStringList entradas;
        elegirEnMenu(&vista, "Ninguno (quitar)", &entradas);
        clicDerecho(vista.tabla(), 0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH").size(), 1,
            10000);
        const QJsonObject cambios = cambiosDe(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH").first());
        // The emptied levels are pruned: the value sent is {} and not {"Reparto": {"c1": {}}}.
        QCOMPARE(cambios.value("day_out_of_days_extras"), QJsonValue(QJsonObject()));
        QTRY_COMPARE(vista.tabla()->filas().first().celdas.at(1).codigo, QString());
    }

    void sinMenuEnSetNiUnidades()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QStringList entradas;
        elegirEnMenu(&vista, "Hold", &entradas);
        // The last two of the twenty groups take no marks. The row check makes sure there are
        // cells to click, and then every column of the first row is tried.
        for (int grupo : {18, 19}) {
            vista.findChild<QListWidget *>()->setCurrentRow(grupo);
            QVERIFY(!vista.tabla()->filas().isEmpty());
            for (int c = 0; c < vista.tabla()->columnas().size(); ++c)
                clicDerecho(vista.tabla(), 0, c);
        }
        QTest::qWait(100);
        QVERIFY(entradas.isEmpty());
    }

    void unFalloDevuelveLaMarca()
    {
        const QString codigo = crear(ProduccionDood::marzo());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // The next PATCH of this script's configuration answers 500 with a message, which the
        // alert must pass on to the user.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});
        QStringList entradas;
        elegirEnMenu(&vista, "Pickup", &entradas);
        clicDerecho(vista.tabla(), 0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.alertas().size(), 1, 10000);
        const QString alerta = m_escritorio.alertas().first();
        QVERIFY2(alerta.contains("Se cayó."), qPrintable(alerta));
        // The mark is undone in the grid: the cell returns to the hold it had before the pickup
        // was chosen.
        QTRY_COMPARE(vista.tabla()->filas().first().celdas.at(1).codigo, QStringLiteral("H"));
    }

    void exportaElCsvConSuNombre_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QString>("nombre");
        // An empty title falls back to "guion". Titles and group names become lower case with
        // hyphens, but accents stay, as in "cámara".
        QTest::newRow("extras") << "" << 1 << "guion-day-out-of-days-extras-y-bits.csv";
        QTest::newRow("cámara") << "Mi Guion" << 4 << "mi-guion-day-out-of-days-cámara.csv";
    }
    void exportaElCsvConSuNombre()
    {
        QFETCH(QString, titulo);
        QFETCH(int, grupo);
        QFETCH(QString, nombre);
        ProduccionDood p = ProduccionDood::marzo();
        p.catalogo.append(QJsonObject {{"id", "k1"}, {"categoria", "Cámara"}, {"nombre", "grúa"}});
        // Gives the first scene one camera element in place of its breakdown, so that group 4 has
        // a row to export. The catalogue entry above supplies its name through the id k1.
        p.renglones[0].resto["elementosDesglose"]
            = QJsonArray {QJsonObject {{"categoria", "Cámara"}, {"catalogoId", "k1"}}};
        auto sesion = E::abrir(crear(p, titulo));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        vista.findChild<QListWidget *>()->setCurrentRow(grupo);
        const QString ruta = m_destino.filePath(nombre);
        m_escritorio.responder(ruta);
        QTest::mouseClick(boton(vista, "Exportar CSV"), Qt::LeftButton);
        QCOMPARE(m_escritorio.nombres(), QStringList({nombre}));
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        // The expected text comes from the rows and columns on screen, so this checks that the
        // file matches the grid and is UTF-8, not the CSV format itself.
        QCOMPARE(QString::fromUtf8(archivo.readAll()),
                 DayOutOfDays::csv(vista.tabla()->filas(), vista.tabla()->columnas()));
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // A write cut short by the file size limit leaves the earlier file whole.
    void unaEscrituraFallidaDejaElArchivoAnterior()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        const QString ruta = m_destino.filePath("anterior.csv");
        const QByteArray anterior("ID,Nombre\nviejo,contenido\n");
        {
            // The inner block closes the file, so the old content is on disk before the export
            // runs.
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write(anterior);
        }
        m_escritorio.responder(ruta);
        const qsizetype tamano
            = DayOutOfDays::csv(vista.tabla()->filas(), vista.tabla()->columnas()).toUtf8().size();
        // The export has to be larger than the 64 byte limit set below, or the write would
        // succeed.
        QVERIFY(tamano > 64);
        rlimit antes {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error the window can report.
        const auto senal = signal(SIGXFSZ, SIG_IGN);
        rlimit corto = antes;
        // Only the soft limit is lowered. The hard one stays as it was, so the process may raise
        // the soft limit again afterwards.
        corto.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &corto), 0);
        QTest::mouseClick(boton(vista, "Exportar CSV"), Qt::LeftButton);
        // The limit holds for the whole process, including any file the test run writes, so it is
        // lifted before the checks. A check placed before this line could return early and leave
        // it in force.
        setrlimit(RLIMIT_FSIZE, &antes);
        signal(SIGXFSZ, senal);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), anterior);
        QCOMPARE(m_escritorio.alertas(),
                 QStringList {QStringLiteral("No se pudo guardar «anterior.csv»: El "
                                             "archivo es más grande de lo que el disco "
                                             "permite.")});
        // Nothing half written is left beside it.
        QCOMPARE(QDir(m_destino.path())
                     .entryList({QStringLiteral("*anterior.csv*")}, QDir::Files | QDir::Hidden),
                 QStringList {QStringLiteral("anterior.csv")});
    }

    void elPdfLlevaLaUnidad()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        auto *unidades = vista.findChild<QComboBox *>();
        unidades->setCurrentIndex(1);
        // Emitted by hand, as setCurrentIndex alone does not count as a user's choice. Index 1 is
        // the first unit, which the PDF title names but the suggested file name does not.
        Q_EMIT unidades->activated(1);
        const QString ruta = m_destino.filePath("dood.pdf");
        m_escritorio.responder(ruta);
        QTest::mouseClick(boton(vista, "Exportar PDF"), Qt::LeftButton);
        // The panel for the PDF may come up after the click has returned, so its name is waited
        // for; the CSV tests read theirs at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.nombres().size(), 1, 10000);
        QCOMPARE(m_escritorio.nombres().first(),
                 QStringLiteral("mi-guion-day-out-of-days-reparto.pdf"));
        // A fresh QFileInfo is built at each try, so the size is read from disk every time and not
        // from a cached value.
        QTRY_VERIFY(QFileInfo(ruta).size() > 0);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba pdf(archivo.readAll());
        QCOMPARE(pdf.titulo(), QStringLiteral("Day Out of Days — Reparto · 1ª unidad"));
    }

    void sinTituloYPanelCancelado()
    {
        auto sesion = E::abrir(crear(ProduccionDood::marzo(), QString()));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        // No answer put in: both panels are cancelled.
        QTest::mouseClick(boton(vista, "Exportar CSV"), Qt::LeftButton);
        QTest::mouseClick(boton(vista, "Exportar PDF"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.nombres().size(), 2, 10000);
        // The two exports name an untitled script differently: "guion" for the CSV and
        // "sin-titulo" for the PDF.
        QCOMPARE(m_escritorio.nombres().at(0), QStringLiteral("guion-day-out-of-days-reparto.csv"));
        QCOMPARE(m_escritorio.nombres().at(1),
                 QStringLiteral("sin-titulo-day-out-of-days-reparto.pdf"));
        // The folder may hold files from earlier tests, so only names with "reparto" are looked
        // for, the part both suggestions share.
        QVERIFY(QDir(m_destino.path()).entryList(QDir::Files).filter("reparto").isEmpty());
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    void sinNadaAgendado()
    {
        ProduccionDood p = ProduccionDood::marzo();
        // Without a shooting date on any row the grid has no days, so the window shows its message
        // and hides both export buttons.
        for (Renglon &r : p.renglones)
            r.resto.remove("fechaRodaje");
        auto sesion = E::abrir(crear(p));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        bool visto = false;
        for (QLabel *etiqueta : vista.findChildren<QLabel *>())
            if (etiqueta->isVisible()
                && etiqueta->text() == "Todavía no hay nada agendado en el Calendario.")
                visto = true;
        QVERIFY(visto);
        QVERIFY(!boton(vista, "Exportar CSV")->isVisible());
        QVERIFY(!boton(vista, "Exportar PDF")->isVisible());
    }

    // Days are scheduled but no scene has cast in its breakdown: the window says that, not that
    // nothing is scheduled.
    void diasAgendadosSinRepartoEtiquetado()
    {
        ProduccionDood p = ProduccionDood::marzo();
        for (Renglon &r : p.renglones) {
            QJsonArray sinReparto;
            // Keeps the elements of other categories, so the scenes still have shooting dates and
            // a breakdown and only the cast is gone.
            for (const QJsonValue &e : r.resto.value("elementosDesglose").toArray())
                if (e.toObject().value("categoria").toString() != u"Reparto")
                    sinReparto.append(e);
            // Rows that had no breakdown stay without the key instead of gaining an empty one.
            if (r.resto.contains("elementosDesglose"))
                r.resto.insert("elementosDesglose", sinReparto);
        }
        auto sesion = E::abrir(crear(p));
        ControlEditor control;
        VistaDayOutOfDays vista(*sesion, control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // All visible texts are collected so that a failure can print what the window did say.
        QStringList visibles;
        for (QLabel *etiqueta : vista.findChildren<QLabel *>())
            if (etiqueta->isVisible())
                visibles.append(etiqueta->text());
        QVERIFY2(visibles.contains(
                     u"Ninguna escena agendada tiene elementos de «Reparto» en su desglose."_s),
                 qPrintable(visibles.join(u'|')));
        QVERIFY(!visibles.contains(u"Todavía no hay nada agendado en el Calendario."_s));
    }
};

REGISTRAR_PRUEBA(tst_VistaDayOutOfDays)
#include "tst_VistaDayOutOfDays.moc"
