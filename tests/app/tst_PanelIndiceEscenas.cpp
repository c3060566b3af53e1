#include "escenas/PanelIndiceEscenas.h"

#include "EntornoSesion.h"
#include "PdfPrueba.h"
#include "VentanaDePrueba.h"

#include "aplicacion/Areas.h"
#include "comun/Grafemas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escenas/DetalleEscena.h"
#include "escenas/IndiceEscenas.h"
#include "escenas/TablaEscenas.h"
#include "impresion/PdfGuion.h"
#include "lectores/LectorFountain.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/PreferenciasEditor.h"

#include "RegistroPruebas.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <tuple>

using E = EntornoSesion;

using namespace Qt::StringLiterals;

namespace {

QJsonObject elemento(const QString &id, const QString &tipo, const QString &texto,
                     QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

// Three scenes over two sheets: the first bookmarked, the second long enough to run onto the
// second sheet, the third with an open note on a dialogue line.
QJsonArray tresEscenas()
{
    QJsonArray lista;
    lista.append(elemento("ea", "scene_heading", "INT. CASA - DÍA", {{"marcador", true}}));
    lista.append(elemento("ea1", "action", "Ana entra."));
    lista.append(elemento("eb", "scene_heading", "EXT. CALLE - NOCHE",
                          {{"scriptDay", "2"}, {"resumen", "Llueve."}}));
    for (int i = 0; i < 30; ++i)
        lista.append(elemento(QStringLiteral("eb%1").arg(i), "action", "Pasa algo."));
    lista.append(elemento("ec", "scene_heading", "INT. BAR - TARDE"));
    lista.append(elemento("ec1", "character", "ANA (CONT'D)"));
    lista.append(
        elemento("ec2", "dialogue", "Hola.",
                 {{"notas",
                   QJsonArray {QJsonObject {
                       {"id", "n1"}, {"contenido", "Revisar"}, {"autorNombre", "Beto"}}}}}));
    lista.append(elemento("ec3", "character", "Beto"));
    lista.append(elemento("ec4", "character", "ana (V.O.)"));
    return lista;
}

// The 230 scenes of the long pagination script, as an import gives its elements.
QJsonArray guion230()
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
    return archivo.open(QIODevice::ReadOnly) ? LectorFountain::leer(archivo.readAll())
                                             : QJsonArray();
}

// The long script with every other scene's set named at length, as a production names its sets
// ("CASA DE LOS MENDOZA, COCINA DEL SEGUNDO PISO"), so that a set and its long name read alike
// for as long as the short one lasts, and one scene in six between them with the
// longest prefix and time a heading takes, another with a time that starts as that one does.
QJsonArray guion230ConSetsLargos()
{
    QJsonArray lista = guion230();
    int escena = 0;
    for (QJsonValueRef valor : lista) {
        QJsonObject elemento = valor.toObject();
        if (elemento.value("tipo").toString() != u"scene_heading")
            continue;
        QString texto = elemento.value("texto").toString();
        const qsizetype guion = texto.lastIndexOf(u" - ");
        if (escena % 2 == 0) {
            texto.insert(guion < 0 ? texto.size() : guion,
                         u", CASA DE LOS MENDOZA JUNTO AL RÍO, SEGUNDO PISO"_s);
        } else if (escena % 6 == 1 && guion > 0) {
            const qsizetype punto = texto.indexOf(u". ");
            texto = u"INT./EXT."_s + texto.mid(punto + 1, guion - punto - 1)
                + u" - MOMENTOS DESPUÉS"_s;
        } else if (escena % 6 == 3 && guion > 0) {
            texto = texto.left(guion) + u" - NOCHE (FLASHBACK)"_s;
        }
        ++escena;
        elemento.insert("texto", texto);
        valor = elemento;
    }
    return lista;
}

// The long script with every other set named at length wherever it stands, so that the sets
// still read apart by their first few letters ("PLAYA, CASA DE LOS…" never stands beside a plain
// "PLAYA").
QJsonArray guion230ConSetsLargosDistintos()
{
    QJsonArray lista = guion230();
    QStringList bases;
    for (QJsonValueRef valor : lista) {
        QJsonObject elemento = valor.toObject();
        if (elemento.value("tipo").toString() != u"scene_heading")
            continue;
        QString texto = elemento.value("texto").toString();
        const qsizetype punto = texto.indexOf(u". ");
        const qsizetype guion = texto.lastIndexOf(u" - ");
        const QString base = texto.mid(punto + 2, (guion < 0 ? texto.size() : guion) - punto - 2);
        if (!bases.contains(base))
            bases.append(base);
        if (bases.indexOf(base) % 2 == 0) {
            texto.insert(guion < 0 ? texto.size() : guion,
                         u", CASA DE LOS MENDOZA JUNTO AL RÍO, SEGUNDO PISO"_s);
        }
        elemento.insert("texto", texto);
        valor = elemento;
    }
    return lista;
}

// Sets a production tells apart only past their first words: a few houses and cars.
const QStringList casasYCoches {u"CASA DE ANA"_s,   u"CASA DE LUIS"_s, u"CASA DE PEDRO"_s,
                                u"CASA DE MARTA"_s, u"COCHE DE ANA"_s, u"COCHE DE LUIS"_s,
                                u"CALLE MAYOR"_s,   u"COMISARÍA"_s};
// Sets that share their first ten, fifteen and twenty letters and more: rooms, offices and the
// wards of one hospital.
const QStringList habitacionesYOficinas {u"HABITACIÓN DE ANA"_s,
                                         u"HABITACIÓN DE LUIS"_s,
                                         u"OFICINA DE MARTA"_s,
                                         u"OFICINA DE TOMÁS"_s,
                                         u"HABITACIÓN ANA, PLANTA ALTA"_s,
                                         u"HABITACIÓN LUIS, PLANTA ALTA"_s,
                                         u"OFICINA CENTRAL MARTA, DESPACHO"_s,
                                         u"OFICINA CENTRAL TOMÁS, DESPACHO"_s,
                                         u"HOSPITAL SAN RAFAEL, PASILLO NORTE"_s,
                                         u"HOSPITAL SAN RAFAEL, QUIRÓFANO DOS"_s,
                                         u"HOSPITAL SAN RAFAEL, PLANTA BAJA"_s,
                                         u"COMISARÍA"_s};

// The long script with every heading at one of `sets` in turn, one scene in six with the longest
// prefix and time a heading takes, another with a time that starts as that one does.
QJsonArray guion230EnLosSets(const QStringList &sets)
{
    QJsonArray lista = guion230();
    int escena = 0;
    for (QJsonValueRef valor : lista) {
        QJsonObject elemento = valor.toObject();
        if (elemento.value("tipo").toString() != u"scene_heading")
            continue;
        const QString texto = elemento.value("texto").toString();
        const qsizetype punto = texto.indexOf(u". ");
        const qsizetype guion = texto.lastIndexOf(u" - ");
        QString prefijo = texto.left(punto + 1);
        QString tiempo = guion < 0 ? u"DÍA"_s : texto.mid(guion + 3);
        if (escena % 6 == 1) {
            prefijo = u"INT./EXT."_s;
            tiempo = u"MOMENTOS DESPUÉS"_s;
        } else if (escena % 6 == 3) {
            tiempo = u"NOCHE (FLASHBACK)"_s;
        }
        elemento.insert(
            "texto", QString(prefijo + u' ' + sets.at(escena % sets.size()) + u" - "_s + tiempo));
        ++escena;
        valor = elemento;
    }
    return lista;
}

// A Fountain script of `escenas` scenes whose headings carry no "#n#" number, read as an import
// reads it.
QJsonArray guionSinNumeros(int escenas)
{
    QString fountain;
    for (int i = 1; i <= escenas; ++i)
        fountain += QStringLiteral("INT. LUGAR %1 - DÍA\n\nPasa algo en el lugar %1.\n\n").arg(i);
    return LectorFountain::leer(fountain.toUtf8());
}

// The scene numbers printed in one margin of the PDF's script pages, in page order: those
// starting 43.2 pt from the left edge, or ending 43.2 pt from the right one.
QStringList numerosEnElMargen(const PdfPrueba &pdf, bool izquierdo)
{
    QStringList numeros;
    for (int pagina = 1; pagina < pdf.paginas(); ++pagina) {
        for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
            const qreal borde = izquierdo ? palabra.caja.left() : palabra.caja.right();
            if (std::abs(borde - (izquierdo ? 43.2 : 612 - 43.2)) < 2)
                numeros.append(palabra.texto);
        }
    }
    return numeros;
}

qsizetype contarEscenas(const QJsonArray &contenido)
{
    return std::count_if(contenido.begin(), contenido.end(), [](const auto &e) {
        return e.toObject().value("tipo").toString() == u"scene_heading";
    });
}

// The first sheet lies whole across the pages' viewport, its margins included.
bool hojaEntera(const EditorTexto &editor)
{
    const VistaGuion &vista = editor.vista();
    const Lienzo &lienzo = editor.lienzo();
    const qreal izquierda = lienzo.xHoja() - Lienzo::margen;
    const qreal derecha = lienzo.xHoja() + EstiloGuion::anchoHoja + Lienzo::margen;
    return vista.mapFromScene(QPointF(izquierda, 0)).x() >= 0
        && vista.mapFromScene(QPointF(derecha, 0)).x() <= vista.viewport()->width();
}

QStringList ids(const QList<FilaEscena> &filas)
{
    QStringList lista;
    for (const FilaEscena &fila : filas)
        lista.append(fila.id);
    return lista;
}

const Renglon *lineaDe(const SesionGuion &sesion, const QString &id)
{
    for (const Renglon &renglon : sesion.renglones()) {
        if (renglon.id == id)
            return &renglon;
    }
    return nullptr;
}

QJsonValue atributo(const SesionGuion &sesion, const QString &id, const QString &clave)
{
    const Renglon *linea = lineaDe(sesion, id);
    return linea ? linea->resto.value(clave) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

// The scene index panel and the scene detail, in an editor window on the offscreen platform over
// a real session, driven by real clicks and keys.
class tst_PanelIndiceEscenas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<EditorNativo> m_editor;

    static PanelIndiceEscenas *panel(const QWidget &ventana)
    {
        return ventana.findChild<PanelIndiceEscenas *>(QStringLiteral("indiceEscenas"));
    }

    // An editor window on a new cloud script of Ana's holding `contenido`, with the settings
    // `configuracion`, the index open and its rows computed.
    EditorNativo *abrir(const QJsonArray &contenido, const QJsonObject &configuracion = {})
    {
        const auto escenas = std::count_if(contenido.begin(), contenido.end(), [](const auto &e) {
            return e.toObject().value("tipo").toString() == u"scene_heading";
        });
        QJsonObject guion {
            {"dueno", m_entorno.ana.id}, {"titulo", "Índice"}, {"contenido", contenido}};
        if (!configuracion.isEmpty())
            guion.insert("configuracion", configuracion);
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", guion)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1400, 900);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("indiceEscenas"));
        if (!QTest::qWaitFor(
                [this, escenas] {
                    return m_editor->control().filasEscenas.value().size() == escenas;
                },
                20000))
            return nullptr;
        return m_editor.get();
    }

    // The main window at its size on opening, showing a new cloud script of Ana's holding
    // `contenido`, with the index open and every scene row computed when `indice`; the editor, or
    // nothing when it does not come.
    EditorNativo *abrirEnLaVentanaPrincipal(VentanaPrincipal &ventana, const QJsonArray &contenido,
                                            bool indice = true)
    {
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Sets largos"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        ventana.show();
        if (!QTest::qWaitForWindowActive(&ventana))
            return nullptr;
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 20000))
            return nullptr;
        if (!indice)
            return editor;
        editor->control().acciones().abrir(QStringLiteral("indiceEscenas"));
        const qsizetype escenas = contarEscenas(contenido);
        if (!QTest::qWaitFor(
                [editor, escenas] {
                    return editor->control().filasEscenas.value().size() == escenas;
                },
                20000))
            return nullptr;
        return editor;
    }

    // The text of the tooltip over `en` in the index's rows; empty when none shows.
    static QString ayudaEn(const PanelIndiceEscenas &p, const QPoint &en)
    {
        QHelpEvent evento(QEvent::ToolTip, en, p.m_lista->viewport()->mapToGlobal(en));
        QApplication::sendEvent(p.m_lista->viewport(), &evento);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static void clicEnFila(PanelIndiceEscenas &p, int fila)
    {
        const QRect caja = p.m_lista->visualRect(p.m_modelo->index(fila));
        QTest::mouseClick(p.m_lista->viewport(), Qt::LeftButton, {}, caja.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_PanelIndiceEscenas").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        VentanaDePrueba::olvidarPreferencias();
        for (const char *clave : {"panelEscenasAncho", "panelEscenasFraccionTabla", "zoomEditor"})
            QSettings().remove(QLatin1String(clave));
    }
    void cleanup() { m_editor.reset(); }

    void lasFilasSonLasDelEditorYUnClicLlevaAlEncabezado()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        QVERIFY(p && p->isVisible());
        const QList<FilaEscena> actuales = editor->control().filasActuales();
        QCOMPARE(ids(actuales), QStringList({"ea", "eb", "ec"}));
        QCOMPARE(p->m_modelo->filas(), actuales);
        QCOMPARE(actuales.at(0).pagina, 1);
        QCOMPARE(actuales.at(2).pagina, 2);
        QVERIFY(actuales.at(0).marcador);
        QVERIFY(actuales.at(2).notas);
        QCOMPARE(p->m_tabla->currentWidget(), p->m_lista);

        VistaGuion &vista = editor->editor()->vista();
        clicEnFila(*p, 1);
        QCOMPARE(vista.cursor().position(), vista.inicios().value("eb", -1));
        clicEnFila(*p, 2);
        QCOMPARE(vista.cursor().position(), vista.inicios().value("ec", -1));
        QCOMPARE(p->m_seleccionada, std::optional<QString>("ec"));
        QVERIFY(p->m_detalle);
        QCOMPARE(p->m_detalle->fila().id, QStringLiteral("ec"));
    }

    // At the default font the column headings keep apart, each inside its column (one that
    // cannot shows an ellipsis and its whole text in a tooltip), and a row's widest page number
    // and eighths keep clear of each other.
    void lasColumnasNoSeTocan()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        QVERIFY(p && p->isVisible());
        QWidget *columnas = p->findChild<QWidget *>("columnas");
        QVERIFY(columnas);
        QList<QLabel *> titulos = columnas->findChildren<QLabel *>();
        QCOMPARE(titulos.size(), 6);
        std::sort(titulos.begin(), titulos.end(),
                  [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        int finAnterior = -1000;
        for (QLabel *titulo : std::as_const(titulos)) {
            const QRect dentro = titulo->contentsRect().translated(titulo->pos());
            const int ancho = titulo->fontMetrics().horizontalAdvance(titulo->text());
            QVERIFY2(ancho <= dentro.width(), qPrintable(titulo->text()));
            const int inicio
                = titulo->alignment() & Qt::AlignRight ? dentro.right() - ancho : dentro.left();
            QVERIFY2(inicio >= finAnterior + 3, qPrintable(titulo->text()));
            finAnterior = inicio + ancho;
            if (titulo->text().endsWith(QChar(0x2026)))
                QVERIFY(!titulo->toolTip().isEmpty());
        }
        // The panel's title reads whole at the narrowest width, its buttons beside it.
        p->m_ancho = PanelIndiceEscenas::anchoMinimo;
        p->actualizarAncho();
        QTRY_COMPARE(p->width(), int(PanelIndiceEscenas::anchoMinimo));
        QWidget *barra = p->findChild<QWidget *>("tituloIndice");
        QVERIFY(barra);
        auto *titulo = barra->findChild<QLabel *>("titulo");
        QVERIFY(titulo);
        QTRY_VERIFY(titulo->fontMetrics().horizontalAdvance(titulo->text())
                    <= titulo->contentsRect().width());
        const QRect caja = titulo->geometry();
        for (QToolButton *boton : barra->findChildren<QToolButton *>()) {
            if (!boton->isVisible())
                continue;
            QVERIFY2(!boton->geometry().intersects(caja), qPrintable(boton->objectName()));
            QVERIFY2(barra->rect().contains(boton->geometry()), qPrintable(boton->objectName()));
        }

        const QFontMetrics medidas(DelegadoFilaEscena::fuente());
        const ColumnasEscenas minimas;
        QVERIFY(medidas.horizontalAdvance("999") + ColumnasEscenas::separacionNumeros
                <= minimas.pagina);
        QVERIFY(medidas.horizontalAdvance("12 7/8") <= minimas.octavos);
    }

    // At the width it opens with, the index of a long script shows every word of its columns:
    // each heading, and the widest number, prefix, location, time, page and eighths of its rows,
    // with the list's scroll bar taking its share of the rows.
    void lasColumnasMuestranSusPalabrasEnUnGuionLargo()
    {
        EditorNativo *editor = abrir(guion230());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        QVERIFY(p && p->isVisible());
        const QList<FilaEscena> filas = editor->control().filasEscenas;
        QVERIFY(filas.size() >= 200);

        QList<QLabel *> titulos = p->findChild<QWidget *>("columnas")->findChildren<QLabel *>();
        std::sort(titulos.begin(), titulos.end(),
                  [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        QStringList textos;
        for (QLabel *titulo : std::as_const(titulos)) {
            textos.append(titulo->text());
            QVERIFY2(titulo->fontMetrics().horizontalAdvance(titulo->text())
                         <= titulo->contentsRect().width(),
                     qPrintable(titulo->text()));
        }
        QCOMPARE(textos, QStringList({"#", "INT/EXT", "Escena", "Tiempo", "Pág", "8vos"}));

        // The rows as laid out once the scroll bar shows beside them.
        const auto *delegado = static_cast<DelegadoFilaEscena *>(p->m_lista->itemDelegate());
        const auto celdasDeFila = [p, delegado] {
            return delegado->celdas(p->m_lista->visualRect(p->m_modelo->index(0)));
        };
        QTRY_VERIFY(p->m_lista->verticalScrollBar()->isVisible()
                    && celdasDeFila().last().right() < p->m_lista->viewport()->width());
        const QList<QRect> cajas = celdasDeFila();
        QCOMPARE(cajas.size(), 6);
        const QFontMetrics normal(DelegadoFilaEscena::fuente());
        const QFontMetrics negrita(DelegadoFilaEscena::fuenteNumero());
        for (const FilaEscena &fila : filas) {
            const std::pair<QString, const QFontMetrics &> celdas[] = {
                {fila.numero, negrita},
                {fila.prefijo, normal},
                {fila.locacion, normal},
                {fila.tiempo, normal},
                {QString::number(fila.pagina), normal},
                {IndiceEscenas::octavosTexto(fila.octavos), normal},
            };
            for (int i = 0; i < 6; ++i) {
                const auto &[texto, medidas] = celdas[i];
                QVERIFY2(medidas.horizontalAdvance(texto) <= cajas.at(i).width(),
                         qPrintable(u"%1 (%2 en %3)"_s.arg(texto)
                                        .arg(medidas.horizontalAdvance(texto))
                                        .arg(cajas.at(i).width())));
            }
        }
    }

    // In the main window at its size on opening, the index of a long script with long set names
    // that read apart by their first letters leaves the pages their whole sheet: it takes what
    // they leave, the set column takes what the other columns leave, and a set cut short reads
    // whole in its tooltip.
    void enLaVentanaPrincipalLasHojasQuedanEnteras()
    {
        const QJsonArray contenido = guion230ConSetsLargosDistintos();
        QVERIFY(contarEscenas(contenido) >= 200);
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentanaPrincipal(ventana, contenido);
        QVERIFY(editor);
        QCOMPARE(ventana.width(), 1180);
        PanelIndiceEscenas *p = panel(ventana);
        QVERIFY(p && p->isVisible());

        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY2(
            hojaEntera(*editor->editor()),
            qPrintable(
                u"índice de %1, vista de %2"_s.arg(p->width()).arg(vista.viewport()->width())));
        // What the pages leave is the index's, not a strip beside them.
        QVERIFY(vista.viewport()->width()
                < vista.transform().m11() * (EstiloGuion::anchoHoja + 3 * Lienzo::margen));

        // A long set is cut short in its row and reads whole in the tooltip over it.
        const auto *delegado = static_cast<DelegadoFilaEscena *>(p->m_lista->itemDelegate());
        const QModelIndex indice = p->m_modelo->index(0);
        const FilaEscena fila = p->m_modelo->filas().at(0);
        QVERIFY2(fila.locacion.contains(u"MENDOZA"), qPrintable(fila.locacion));
        const QRect set = delegado->celdas(p->m_lista->visualRect(indice)).at(2);
        QVERIFY(set.width() > 0);
        const QFontMetrics medidas(DelegadoFilaEscena::fuente());
        QVERIFY(medidas.horizontalAdvance(fila.locacion) > set.width());
        // The other columns show whole, so their cells have no tooltip.
        const QRect numero = delegado->celdas(p->m_lista->visualRect(indice)).at(0);
        QCOMPARE(ayudaEn(*p, numero.center()), QString());
        QCOMPARE(ayudaEn(*p, set.center()), fila.locacion);
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The set gives way first, but only down to the letters that tell it from the script's other
    // sets, however many ("CASA DE A…" and "CASA DE L…", "HOSPITAL SAN RAFAEL, PA…" and
    // "HOSPITAL SAN RAFAEL, PL…"), then the time column, as far as it still tells the times
    // apart (NOCHE and NOCHE (FLASHBACK) part only after six letters): in the main window at its
    // size on opening and at 980 px, every number shows whole (lettered ones too), every INT/EXT
    // whole, every time of day with letters enough to tell it from the others (ATARDECER from
    // AMANECER), and every set apart from every other, as the rows draw them. There the pages
    // leave the index less than that needs, so the index keeps its width and the pages lose their
    // edge. A text cut short reads whole in the tooltip of its cell and heading, and stays clear
    // of the set beside it.
    void lasColumnasCedenSinDejarDeDistinguirse_data()
    {
        QTest::addColumn<int>("ancho"); // of the window; 0 as it opens
        QTest::addColumn<QStringList>("sets"); // none: the long sets

        QTest::newRow("al abrir") << 0 << QStringList();
        QTest::newRow("ventana de 980") << 980 << QStringList();
        QTest::newRow("casas y coches, al abrir") << 0 << casasYCoches;
        QTest::newRow("casas y coches, ventana de 980") << 980 << casasYCoches;
        QTest::newRow("habitaciones y oficinas, al abrir") << 0 << habitacionesYOficinas;
        QTest::newRow("habitaciones y oficinas, ventana de 980") << 980 << habitacionesYOficinas;
    }

    void lasColumnasCedenSinDejarDeDistinguirse()
    {
        QFETCH(int, ancho);
        QFETCH(QStringList, sets);

        // The long script with long sets, or with sets told apart only past their first words,
        // and a scene added after the twelfth.
        QJsonArray contenido = sets.isEmpty() ? guion230ConSetsLargos() : guion230EnLosSets(sets);
        qsizetype encabezados = 0;
        for (QJsonValueRef valor : contenido) {
            QJsonObject elemento = valor.toObject();
            if (elemento.value("tipo").toString() != u"scene_heading")
                continue;
            if (++encabezados == 13) {
                elemento.insert("numero_escena", u"12A"_s);
                valor = elemento;
            }
        }
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentanaPrincipal(ventana, contenido);
        QVERIFY(editor);
        QCOMPARE(ventana.width(), 1180);
        if (ancho)
            ventana.resize(ancho, ventana.height());
        PanelIndiceEscenas *p = panel(ventana);
        QVERIFY(p && p->isVisible());
        const auto *delegado = static_cast<DelegadoFilaEscena *>(p->m_lista->itemDelegate());
        const auto celdas = [p, delegado](int fila) {
            return delegado->celdas(p->m_lista->visualRect(p->m_modelo->index(fila)));
        };
        QTRY_VERIFY(p->m_lista->verticalScrollBar()->isVisible()
                    && celdas(0).last().right() < p->m_lista->viewport()->width());

        // What each cell shows, as the rows draw it.
        const QFontMetrics medidas(DelegadoFilaEscena::fuente());
        const QFontMetrics negrita(DelegadoFilaEscena::fuenteNumero());
        const QList<QRect> cajas = celdas(0);
        const auto visto = [&cajas](const QString &texto, int columna, const QFontMetrics &m) {
            return m.elidedText(texto, Qt::ElideRight, cajas.at(columna).width());
        };
        const auto mensaje = [p](const QString &visto, const QString &entero) {
            return u"«%1» por «%2» en un índice de %3"_s.arg(visto, entero).arg(p->width());
        };
        const QList<FilaEscena> filas = p->m_modelo->filas();
        QVERIFY(filas.at(12).numero == u"12A");
        // What each cut text shows, with the whole text it stands for: no two alike.
        QHash<QString, QString> prefijos;
        QHash<QString, QString> tiempos;
        QHash<QString, QString> setsVistos;
        qsizetype setsCortados = 0;
        for (const FilaEscena &fila : filas) {
            const QString numero = visto(fila.numero, 0, negrita);
            QVERIFY2(numero == fila.numero, qPrintable(mensaje(numero, fila.numero)));

            // A set cut short keeps its first letters, and reads apart from every other set,
            // however many letters they share.
            const QString set = visto(fila.locacion, 2, medidas);
            setsCortados += set != fila.locacion;
            QVERIFY2(
                set.startsWith(Grafemas::primeros(fila.locacion, ColumnasEscenas::letrasSetMinimo)),
                qPrintable(mensaje(set, fila.locacion)));
            const QString otro = setsVistos.value(set, fila.locacion);
            QVERIFY2(otro == fila.locacion,
                     qPrintable(mensaje(set, fila.locacion) + u" y por «%1»"_s.arg(otro)));
            setsVistos.insert(set, fila.locacion);

            for (const auto &[columna, entero, vistos] :
                 {std::tuple {1, fila.prefijo, &prefijos}, {3, fila.tiempo, &tiempos}}) {
                const QString corto = visto(entero, columna, medidas);
                QVERIFY2(vistos->value(corto, entero) == entero,
                         qPrintable(mensaje(corto, entero)
                                    + u" y por «%1»"_s.arg(vistos->value(corto))));
                vistos->insert(corto, entero);
                // A cut text keeps letters enough to be read.
                QVERIFY2(corto == entero
                             || Grafemas::contar(corto) > ColumnasEscenas::letrasLegibles,
                         qPrintable(mensaje(corto, entero)));
            }
            const QString prefijo = visto(fila.prefijo, 1, medidas);
            QVERIFY2(prefijo == fila.prefijo, qPrintable(mensaje(prefijo, fila.prefijo)));
            // What the INT/EXT cell shows stands apart from the set beside it.
            const QString antes = visto(fila.prefijo, 1, medidas);
            QVERIFY2(cajas.at(1).left() + medidas.horizontalAdvance(antes)
                             + medidas.horizontalAdvance(u' ')
                         <= cajas.at(2).left(),
                     qPrintable(mensaje(antes, fila.prefijo)));
        }
        QVERIFY(setsCortados > 0);
        QVERIFY(tiempos.size() >= 6);
        QVERIFY(prefijos.size() >= 3);

        // The set's heading reads whole over it, apart from the headings beside it.
        QList<QLabel *> titulos = p->findChild<QWidget *>("columnas")->findChildren<QLabel *>();
        std::sort(titulos.begin(), titulos.end(),
                  [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        QCOMPARE(titulos.size(), 6);
        QLabel *escena = titulos.at(2);
        QCOMPARE(escena->text(), u"Escena"_s);
        QVERIFY(escena->isVisible());
        const QRect set = cajas.at(2);
        const QRect sobreSet(p->m_lista->viewport()->mapTo(p, set.topLeft()), set.size());
        const auto encima = [p](QLabel *etiqueta) {
            return QRect(etiqueta->mapTo(p, etiqueta->contentsRect().topLeft()),
                         etiqueta->contentsRect().size());
        };
        // The headings are laid out after the rows.
        QTRY_VERIFY2(encima(escena).left() == sobreSet.left()
                         && encima(titulos.at(3)).left()
                             == p->m_lista->viewport()->mapTo(p, cajas.at(3).topLeft()).x(),
                     qPrintable(u"título en %1 a %2, set en %3 a %4"_s.arg(encima(escena).left())
                                    .arg(encima(escena).right())
                                    .arg(sobreSet.left())
                                    .arg(sobreSet.right())));
        QVERIFY(escena->fontMetrics().horizontalAdvance(escena->text()) <= encima(escena).width());

        // The time column gives way, down to what tells the times apart, and the INT/EXT column
        // does not. Cut texts read whole in their cells' tooltips, and so do the headings of
        // those columns.
        const auto cortada = [&](int columna) -> std::optional<int> {
            for (int i = 0; i < filas.size(); ++i) {
                const QString texto = columna == 1 ? filas.at(i).prefijo : filas.at(i).tiempo;
                if (medidas.horizontalAdvance(texto) > celdas(i).at(columna).width())
                    return i;
            }
            return std::nullopt;
        };
        for (int columna : {3, 1}) {
            const std::optional<int> fila = cortada(columna);
            // The set gave way first: where another column is cut, it is down to its first
            // letters.
            if (fila)
                QVERIFY2(
                    cajas.at(2).width() + ColumnasEscenas::separacionTextos
                        <= delegado->columnas().minimoLocacion(),
                    qPrintable(u"set de %1 con la columna %2 cortada"_s.arg(cajas.at(2).width())
                                   .arg(columna)));
            if (columna == 1) {
                QVERIFY2(!fila, "el prefijo cede sin necesidad");
                continue;
            }
            QVERIFY2(fila, "ningún tiempo se corta");
            p->m_lista->scrollTo(p->m_modelo->index(*fila));
            const QRect caja = celdas(*fila).at(columna);
            const QString entero = columna == 1 ? filas.at(*fila).prefijo : filas.at(*fila).tiempo;
            QCOMPARE(ayudaEn(*p, caja.center()), entero);
            QLabel *encabezado = titulos.at(columna);
            QVERIFY(encabezado->fontMetrics().horizontalAdvance(encabezado->text())
                    <= encabezado->contentsRect().width());
            if (encabezado->text().endsWith(QChar(0x2026)))
                QCOMPARE(encabezado->toolTip(), columna == 1 ? u"INT/EXT"_s : u"Tiempo"_s);
        }
        QVERIFY(cajas.at(3).width() + ColumnasEscenas::separacionTextos
                <= delegado->columnas().masEstrechas().tiempo);
        // The pages leave the index less than all that needs: it keeps its width, and the pages
        // lose their edge.
        QVERIFY(p->width() > editor->control().anchoLibreIndice.value());
        QVERIFY(!::hojaEntera(*editor->editor()));
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Under a sheet that fits across the pages there is no horizontal scroll bar, whatever the
    // card column beside it needs, at any window width and zoom, with the index open or not; in a
    // window truly too narrow for the sheet, one comes to reach the rest of it.
    void laBarraHorizontalSoloSaleSiLaHojaNoCabe_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("indice");
        QTest::addColumn<bool>("cabe");

        QTest::newRow("al abrir, con el índice") << 1180 << 0.85 << true << true;
        QTest::newRow("al abrir, sin el índice") << 1180 << 0.85 << false << true;
        QTest::newRow("1000, sin el índice") << 1000 << 0.85 << false << true;
        QTest::newRow("1500 al 100 %, con el índice") << 1500 << 1.0 << true << true;
        QTest::newRow("1300 al 125 %, sin el índice") << 1300 << 1.25 << false << true;
        QTest::newRow("2000 al 110 %, con el índice") << 2000 << 1.1 << true << true;
        QTest::newRow("1000 al 100 %, con el índice") << 1000 << 1.0 << true << false;
        QTest::newRow("1100 al 125 %, sin el índice") << 1100 << 1.25 << false << false;
    }

    void laBarraHorizontalSoloSaleSiLaHojaNoCabe()
    {
        QFETCH(int, ancho);
        QFETCH(double, zoom);
        QFETCH(bool, indice);
        QFETCH(bool, cabe);

        VentanaPrincipal ventana;
        EditorNativo *editor
            = abrirEnLaVentanaPrincipal(ventana, guion230ConSetsLargosDistintos(), indice);
        QVERIFY(editor);
        editor->control().ponerZoom(zoom);
        ventana.resize(ancho, ventana.height());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_COMPARE(vista.zoom(), zoom);
        // The card column of the notes, shown by default, lies past the sheet.
        QVERIFY(editor->editor()->lienzo().notasVisibles());
        QTRY_VERIFY2(hojaEntera(*editor->editor()) == cabe
                         && vista.horizontalScrollBar()->isVisible() == !cabe,
                     qPrintable(u"vista de %1, barra hasta %2"_s.arg(vista.viewport()->width())
                                    .arg(vista.horizontalScrollBar()->maximum())));
        const qreal hoja = vista.transform().m11() * (EstiloGuion::anchoHoja + 2 * Lienzo::margen);
        QCOMPARE(vista.viewport()->width() + 0.5 >= hoja, cabe);
        if (!cabe) {
            // The bar reaches the sheet's far edge.
            vista.horizontalScrollBar()->setValue(vista.horizontalScrollBar()->maximum());
            const qreal derecha
                = editor->editor()->lienzo().xHoja() + EstiloGuion::anchoHoja + Lienzo::margen;
            QVERIFY(vista.mapFromScene(QPointF(derecha, 0)).x() <= vista.viewport()->width());
        }
        Navegacion::shared().setGuion(std::nullopt);
    }

    void losFiltrosDejanLaEscenaQueCumple()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        auto *marcadores = p->findChild<QToolButton *>("filtroMarcadores");
        auto *notas = p->findChild<QToolButton *>("filtroNotas");
        QCOMPARE(marcadores->toolTip(), QStringLiteral("Mostrar sólo escenas con marcador"));
        // Every button of the title bar is borderless and shows one of our own icons.
        const QStringList botones {"filtroMarcadores", "filtroNotas", "verStripboard",
                                   "cambiarLado", "cerrarIndice"};
        for (const QString &nombre : botones) {
            auto *boton = p->findChild<QToolButton *>(nombre);
            QVERIFY2(boton && boton->autoRaise() && !boton->icon().isNull(), qPrintable(nombre));
        }
        QCOMPARE(p->findChild<QToolButton *>("cambiarLado")->toolTip(),
                 QStringLiteral("Enviar a la derecha"));

        QTest::mouseClick(marcadores, Qt::LeftButton);
        QCOMPARE(ids(p->m_modelo->filas()), QStringList({"ea"}));
        QCOMPARE(marcadores->toolTip(), QStringLiteral("Quitar filtro de marcador"));
        QTest::mouseClick(marcadores, Qt::LeftButton);
        QTest::mouseClick(notas, Qt::LeftButton);
        QCOMPARE(ids(p->m_modelo->filas()), QStringList({"ec"}));
        QCOMPARE(notas->toolTip(), QStringLiteral("Quitar filtro de notas"));

        QTest::mouseClick(marcadores, Qt::LeftButton);
        QVERIFY(p->m_modelo->filas().isEmpty());
        QCOMPARE(p->m_tabla->currentWidget(), p->m_sinFilas);
        QVERIFY(p->m_sinFilas->isVisible());
        QCOMPARE(p->m_sinFilas->text(),
                 QStringLiteral("Ninguna escena cumple todos los filtros activos a la vez."));

        // Closed and opened again, the panel starts with no filter and nothing selected.
        editor->control().acciones().cerrar(QStringLiteral("indiceEscenas"));
        editor->control().acciones().abrir(QStringLiteral("indiceEscenas"));
        QCOMPARE(p->m_modelo->filas().size(), 3);
        QVERIFY(!p->m_seleccionada);
    }

    void elAnchoSigueAlEditorYAlAsa_data()
    {
        QTest::addColumn<double>("anchoEditor");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<bool>("derecha");
        QTest::addColumn<int>("arrastre");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");

        QTest::newRow("editor de 600: 320 siempre") << 600.0 << 900.0 << true << -50 << 320 << 320;
        QTest::newRow("editor de 1200: 900 se ve 540")
            << 1200.0 << 900.0 << true << 0 << 540 << 540;
        QTest::newRow("editor de 1200: 100 se ve 320")
            << 1200.0 << 100.0 << true << 0 << 320 << 320;
        QTest::newRow("a la derecha, 50 a la izquierda ensancha")
            << 1200.0 << 400.0 << true << -50 << 400 << 450;
        QTest::newRow("a la izquierda, 50 a la izquierda estrecha")
            << 1200.0 << 400.0 << false << -50 << 400 << 350;
    }

    void elAnchoSigueAlEditorYAlAsa()
    {
        QFETCH(double, anchoEditor);
        QFETCH(double, guardado);
        QFETCH(bool, derecha);
        QFETCH(int, arrastre);
        QFETCH(int, antes);
        QFETCH(int, despues);

        QSettings().setValue("panelEscenasAncho", guardado);
        PreferenciasEditor::shared().setPanelEscenasDerecha(derecha);
        ControlEditor control;
        control.anchoEditor = anchoEditor;
        PanelIndiceEscenas p(control, {});
        p.resize(p.width(), 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.width(), antes);
        QWidget *asa = p.findChild<QWidget *>("asaAncho");
        QCOMPARE(asa->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(asa->x(), derecha ? 0 : p.width() - PanelIndiceEscenas::anchoAsa);
        if (arrastre == 0)
            return;
        // The pointer moves over the screen; the handle may move under it as the panel resizes.
        const QPoint inicio = asa->mapToGlobal(QPoint(3, 100));
        auto sobreAsa = [asa](QPoint global) {
            return asa->mapFromGlobal(global);
        };
        QTest::mousePress(asa, Qt::LeftButton, {}, sobreAsa(inicio));
        QTest::mouseMove(asa, sobreAsa(inicio + QPoint(arrastre / 2, 0)));
        QTest::mouseMove(asa, sobreAsa(inicio + QPoint(arrastre, 0)));
        QTest::mouseRelease(asa, Qt::LeftButton, {}, sobreAsa(inicio + QPoint(arrastre, 0)));
        QCOMPARE(p.width(), despues);
        QCOMPARE(QSettings().value("panelEscenasAncho").toDouble(), double(despues));
    }

    void elDivisorSeDetieneYLaTablaGuardaSuMinimo()
    {
        ControlEditor control;
        PanelIndiceEscenas p(control, {});
        p.resize(p.width(), 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QWidget *divisor = p.findChild<QWidget *>("divisorTabla");
        QCOMPARE(divisor->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(divisor->height(), PanelIndiceEscenas::altoDivisor);
        QWidget *cuerpoPanel = p.findChild<QWidget *>("cuerpo");
        const int cuerpo = cuerpoPanel->height();
        QCOMPARE(p.m_tabla->height(), PanelIndiceEscenas::altoTabla(cuerpo, 0.5));

        QTest::mousePress(divisor, Qt::LeftButton, {}, QPoint(10, 3));
        QTest::mouseMove(divisor, QPoint(10, 3 + cuerpo));
        QTest::mouseRelease(divisor, Qt::LeftButton, {}, QPoint(10, 3 + cuerpo));
        QCOMPARE(QSettings().value("panelEscenasFraccionTabla").toDouble(), 0.85);
        // The detail keeps its 120 points too.
        QCOMPARE(p.m_tabla->height(), cuerpo - PanelIndiceEscenas::altoDivisor - 120);

        // A body 200 points high keeps a 120-point table whatever the fraction.
        p.resize(p.width(), p.height() - cuerpo + 200);
        QTRY_COMPARE(cuerpoPanel->height(), 200);
        QCOMPARE(p.m_tabla->height(), 120);
    }

    void sinEscenasYSinDetalle()
    {
        ControlEditor control;
        PanelIndiceEscenas p(control, {{"INT-DIA", "#ff0000"}, {"EXT-NOCHE", "azulado"}});
        p.resize(p.width(), 700);
        p.show();
        QCOMPARE(p.m_sinFilas->text(), QStringLiteral("Sin escenas todavía."));
        QCOMPARE(p.m_areaDetalle->currentWidget(), p.m_sinDetalle);
        FilaEscena roja {"a", "1", "INT.", "CASA", "DÍA", 1, 1, false, false, "INT-DIA"};
        FilaEscena sinColor {"b", "2", "EXT.", "CALLE", "NOCHE", 1, 1, false, false, "EXT-NOCHE"};
        control.filasEscenas = QList<FilaEscena> {roja, sinColor};
        QCOMPARE(p.m_modelo->colorDe(roja.clave), QColor("#ff0000"));
        QCOMPARE(p.m_modelo->colorDe(sinColor.clave), QColor(Qt::gray));
        clicEnFila(p, 1);
        QVERIFY(p.m_detalle);
        QCOMPARE(p.m_detalle->fila().id, QStringLiteral("b"));
        // The scene deleted later leaves the detail area with its hint.
        control.filasEscenas = QList<FilaEscena> {roja};
        QCOMPARE(p.m_areaDetalle->currentWidget(), p.m_sinDetalle);
        QVERIFY(!p.m_detalle);
    }

    void elDiaSeNormalizaYSeGuardaTrasLaEspera()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        clicEnFila(*p, 0);
        auto *dia = p->m_detalle->findChild<QLineEdit *>("scriptDay");
        QVERIFY(dia);
        QCOMPARE(dia->placeholderText(), QStringLiteral("p. ej. 5 o FB1"));
        dia->setFocus();
        QTest::keyClicks(dia, "fb1");
        QCOMPARE(dia->text(), QStringLiteral("FB1"));
        const SesionGuion &sesion = editor->sesion();
        QVERIFY(atributo(sesion, "ea", "scriptDay").isUndefined());
        QTRY_COMPARE_WITH_TIMEOUT(atributo(sesion, "ea", "scriptDay").toString(),
                                  QStringLiteral("FB1"), 5000);
        // The summary was not edited here, so nothing was written for it.
        QVERIFY(atributo(sesion, "ea", "resumen").isUndefined());

        // Cleared, the day goes away.
        dia->selectAll();
        QTest::keyClick(dia, Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(atributo(sesion, "ea", "scriptDay").isUndefined(), 5000);
    }

    void irseAOtraEscenaGuardaYUnaVisitaNoEscribe()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        const SesionGuion &sesion = editor->sesion();

        // A visit without edits writes nothing.
        QSignalSpy cambios(&sesion, &SesionGuion::renglonesCambiados);
        clicEnFila(*p, 1);
        QCOMPARE(p->m_detalle->findChild<QLineEdit *>("scriptDay")->text(), QStringLiteral("2"));
        QCOMPARE(p->m_detalle->findChild<QPlainTextEdit *>("resumen")->toPlainText(),
                 QStringLiteral("Llueve."));
        clicEnFila(*p, 2);
        QCOMPARE(cambios.count(), 0);

        // A summary edit followed at once by another row is saved as the detail goes.
        clicEnFila(*p, 1);
        auto *resumen = p->m_detalle->findChild<QPlainTextEdit *>("resumen");
        resumen->setFocus();
        resumen->moveCursor(QTextCursor::End);
        QTest::keyClicks(resumen, " Mucho.");
        clicEnFila(*p, 2);
        QCOMPARE(atributo(sesion, "eb", "resumen").toString(), QStringLiteral("Llueve. Mucho."));
        QCOMPARE(atributo(sesion, "eb", "scriptDay").toString(), QStringLiteral("2"));
        // The new scene's detail loads its own values.
        QCOMPARE(p->m_detalle->findChild<QPlainTextEdit *>("resumen")->toPlainText(), QString());
    }

    // A heading brought in by an import keeps its accented capitals in the detail, whatever
    // route, encoding or form of the accent the file came with.
    void elEncabezadoImportadoConservaSusAcentos_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("bytes");
        QFile guion230(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
        QVERIFY(guion230.open(QIODevice::ReadOnly));
        QTest::newRow("fountain de 230 escenas") << "fountain" << guion230.readAll();
        QTest::newRow("fountain en Windows-1252") << "fountain"
                                                  << QByteArray("INT. COMISAR\xCD"
                                                                "A - ATARDECER\n\nLlueve.\n");
        QTest::newRow("fountain en minúsculas")
            << "fountain" << QByteArray(".int. comisaría - atardecer\n\nLlueve.\n");
        const auto fdx
            = [](const QByteArray &declaracion, const QByteArray &encabezado) -> QByteArray {
            return "<?xml version=\"1.0\" encoding=\"" + declaracion
                + "\"?><FinalDraft><Content><Paragraph Type=\"Scene Heading\"><Text>" + encabezado
                + "</Text></Paragraph><Paragraph Type=\"Action\"><Text>Llueve.</Text>"
                  "</Paragraph></Content></FinalDraft>";
        };
        QTest::newRow("fdx") << "fdx" << fdx("UTF-8", "INT. COMISARÍA - ATARDECER");
        QTest::newRow("fdx con referencia")
            << "fdx" << fdx("UTF-8", "INT. COMISAR&#205;A - ATARDECER");
        QTest::newRow("fdx en tramos")
            << "fdx"
            << fdx("UTF-8", "INT. COMISAR</Text><Text Style=\"Bold\">Í</Text><Text>A - ATARDECER");
        QTest::newRow("fdx descompuesto") << "fdx"
                                          << fdx("UTF-8",
                                                 "INT. COMISARI\xCC\x81"
                                                 "A - ATARDECER");
    }
    void elEncabezadoImportadoConservaSusAcentos()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, bytes);
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"importado."_s + formato);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
        archivo.close();
        ControlEditor &control = editor->control();
        Tareas::esperar(control.sesion->importar(formato, ruta));
        const auto fila = [&control]() -> int {
            const QList<FilaEscena> filas = control.filasEscenas;
            for (int i = 0; i < filas.size(); ++i)
                if (const std::optional<Renglon> linea = control.renglon(filas.at(i).id);
                    linea && linea->texto().toUpper().contains(u"COMISAR"))
                    return i;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(fila() >= 0, 20000);
        PanelIndiceEscenas *p = panel(*editor);
        clicEnFila(*p, fila());
        QVERIFY(p->m_detalle);
        // A decomposed accent (a letter and its combining mark) is the same text.
        const QString encabezado = p->m_detalle->findChild<QLabel *>("encabezado")->text();
        QVERIFY2(encabezado.normalized(QString::NormalizationForm_C)
                     .contains(u"INT. COMISARÍA - ATARDECER"_s),
                 qPrintable(encabezado));
    }

    void personajesYNotasDeLaEscena()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        clicEnFila(*p, 2);
        QStringList nombres;
        for (QLabel *personaje : p->m_detalle->findChildren<QLabel *>("personaje"))
            nombres.append(personaje->text());
        QCOMPARE(nombres, QStringList({"ANA", "BETO"}));
        auto *nota = p->m_detalle->findChild<QPushButton *>("nota");
        QVERIFY(nota);
        QTest::mouseClick(nota, Qt::LeftButton);
        QCOMPARE(editor->control().notaAbierta.value(),
                 std::optional<NotaAbierta>(NotaAbierta {"n1", "ec2"}));

        clicEnFila(*p, 0);
        QVERIFY(p->m_detalle->findChild<QLabel *>("sinPersonajes"));
        // The heading as written, accents included.
        const QString encabezado = p->m_detalle->findChild<QLabel *>("encabezado")->text();
        QVERIFY2(encabezado.contains(QStringLiteral("INT. CASA - DÍA")), qPrintable(encabezado));
        auto *hoja = p->m_detalle->findChild<QToolButton *>("abrirBreakdown");
        QCOMPARE(hoja->toolTip(), QStringLiteral("Abrir hoja de desglose"));
        QTest::mouseClick(hoja, Qt::LeftButton);
        QVERIFY(editor->control().hojaBreakdown.value());
        QCOMPARE(editor->control().hojaBreakdown.value()->escenaId, QStringLiteral("ea"));
    }

    void escenasPegadasEnUnGuionSinNumeros_data()
    {
        QTest::addColumn<int>("pegadas");
        QTest::addColumn<QStringList>("letras");
        QTest::newRow("una") << 1 << QStringList {"A"};
        QStringList treinta;
        for (char16_t letra = u'A'; letra <= u'Z'; ++letra)
            treinta.append(QString(QChar(letra)));
        treinta << "AA"
                << "AB"
                << "AC"
                << "AD";
        QTest::newRow("treinta") << 30 << treinta;
    }

    // Scenes pasted after the twelfth of a script whose headings carry no number are lettered
    // after 12, and every other scene keeps the number it was shown with: in the index, in the
    // pages' margins and in the PDF, which draws the same pages.
    void escenasPegadasEnUnGuionSinNumeros()
    {
        QFETCH(int, pegadas);
        QFETCH(QStringList, letras);
        const QJsonArray contenido = guionSinNumeros(20);
        QCOMPARE(contarEscenas(contenido), 20);
        // The pages show the numbers in both margins.
        EditorNativo *editor = abrir(
            contenido, {{"mostrar_numero_escena", true}, {"posicion_numero_escena", "ambos"}});
        QVERIFY(editor);
        const auto numerosDelIndice = [editor] {
            QStringList numeros;
            for (const FilaEscena &fila : editor->control().filasEscenas.value())
                numeros.append(fila.numero);
            return numeros;
        };
        QStringList antes;
        for (int i = 1; i <= 20; ++i)
            antes.append(QString::number(i));
        QCOMPARE(numerosDelIndice(), antes);

        // The caret at the end of the twelfth scene's action line; the paste goes below it.
        const SesionGuion &sesion = editor->sesion();
        QString accionDoce;
        int encabezados = 0;
        for (const Renglon &renglon : sesion.renglones()) {
            if (renglon.tipo == u"scene_heading")
                ++encabezados;
            else if (encabezados == 12 && accionDoce.isEmpty())
                accionDoce = renglon.id;
        }
        QVERIFY(!accionDoce.isEmpty());
        VistaGuion &vista = editor->editor()->vista();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        vista.ir(accionDoce);
        QTest::keyClick(vista.viewport(), Qt::Key_End);
        QString pegado;
        for (int i = 1; i <= pegadas; ++i)
            pegado += QStringLiteral("\nEXT. NUEVA %1 - NOCHE\nLlueve.").arg(i);
        QApplication::clipboard()->setText(pegado);
        QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);

        QStringList esperados = antes.mid(0, 12);
        for (const QString &letra : letras)
            esperados.append(QStringLiteral("12") + letra);
        esperados += antes.mid(12);
        QTRY_COMPARE_WITH_TIMEOUT(numerosDelIndice(), esperados, 20000);
        QCOMPARE(editor->control().filasEscenas.value(), editor->control().filasActuales());

        // What the session stores is what the index shows.
        QStringList guardados;
        for (const Renglon &renglon : sesion.renglones()) {
            if (renglon.tipo == u"scene_heading")
                guardados.append(renglon.resto.value(u"numero_escena").toString());
        }
        QCOMPARE(guardados, esperados);

        const std::optional<QByteArray> bytes = PdfGuion::crear(sesion, editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        QCOMPARE(numerosEnElMargen(pdf, true), esperados);
        QCOMPARE(numerosEnElMargen(pdf, false), esperados);
    }

    void numerosMezcladosNoSeRepiten_data()
    {
        QTest::addColumn<QStringList>("numeros"); // each heading's own, "-" for none
        QTest::addColumn<QStringList>("mostrados");
        QTest::addColumn<QString>("nueva"); // the scene pasted at the end
        QTest::newRow("sin número tras el 6")
            << QStringList {"1", "2", "5", "6", "-", "-"}
            << QStringList {"1", "2", "5", "6", "7", "8"} << u"9"_s;
        QTest::newRow("sin número antes del 1 y del 2")
            << QStringList {"-", "1", "-", "2"} << QStringList {"1A", "1", "1B", "2"} << u"3"_s;
    }

    // In a script that mixes numbered scenes with scenes without a number, no two scenes show one
    // number: one without shows the number after its previous scene's, lettered when another
    // scene bears that, alike in the index, in both margins of the pages and in the PDF; a scene
    // pasted at the end then writes those same numbers into the script.
    void numerosMezcladosNoSeRepiten()
    {
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, mostrados);
        QFETCH(QString, nueva);
        QJsonArray contenido;
        for (qsizetype i = 0; i < numeros.size(); ++i) {
            QJsonObject numero;
            if (numeros.at(i) != u"-")
                numero.insert("numero_escena", numeros.at(i));
            contenido.append(elemento(u"h%1"_s.arg(i), "scene_heading",
                                      u"INT. LUGAR %1 - DÍA"_s.arg(i), numero));
            contenido.append(elemento(u"a%1"_s.arg(i), "action", u"Pasa algo."_s));
        }
        EditorNativo *editor = abrir(
            contenido, {{"mostrar_numero_escena", true}, {"posicion_numero_escena", "ambos"}});
        QVERIFY(editor);
        const auto numerosDelIndice = [editor] {
            QStringList lista;
            for (const FilaEscena &fila : editor->control().filasEscenas.value())
                lista.append(fila.numero);
            return lista;
        };
        QCOMPARE(numerosDelIndice(), mostrados);
        const SesionGuion &sesion = editor->sesion();
        {
            const std::optional<QByteArray> bytes = PdfGuion::crear(sesion, editor->control());
            QVERIFY(bytes);
            const PdfPrueba pdf(*bytes);
            QVERIFY(pdf.valido());
            QCOMPARE(numerosEnElMargen(pdf, true), mostrados);
            QCOMPARE(numerosEnElMargen(pdf, false), mostrados);
        }

        // A scene pasted after the last one's action line.
        VistaGuion &vista = editor->editor()->vista();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        vista.ir(u"a%1"_s.arg(numeros.size() - 1));
        QTest::keyClick(vista.viewport(), Qt::Key_End);
        QApplication::clipboard()->setText(u"\nEXT. NUEVA - NOCHE\nLlueve."_s);
        QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
        // The session numbers the new scene and writes the others' numbers as they were shown.
        const QStringList esperados = mostrados + QStringList {nueva};
        const auto guardados = [&sesion] {
            QStringList lista;
            for (const Renglon &renglon : sesion.renglones()) {
                if (renglon.tipo == u"scene_heading")
                    lista.append(renglon.resto.value(u"numero_escena").toString());
            }
            return lista;
        };
        QTRY_COMPARE_WITH_TIMEOUT(guardados(), esperados, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(numerosDelIndice(), esperados, 20000);
        const std::optional<QByteArray> bytes = PdfGuion::crear(sesion, editor->control());
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        QCOMPARE(numerosEnElMargen(pdf, true), esperados);
        QCOMPARE(numerosEnElMargen(pdf, false), esperados);
    }

    void lasFilasSeRehacenAlPaginar()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        VistaGuion &vista = editor->editor()->vista();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        clicEnFila(*p, 1);
        QCOMPARE(vista.cursor().position(), vista.inicios().value("eb", -1));
        // The click leaves the keyboard in the index; the pages take it back at the heading.
        vista.ir(u"eb"_s);
        QVERIFY(vista.hasFocus());
        // Typed in front of the prefix, the heading loses it once the pages are laid out again.
        QTest::keyClicks(vista.viewport(), "X");
        QTRY_COMPARE_WITH_TIMEOUT(p->m_modelo->filas().at(1).locacion,
                                  QStringLiteral("XEXT. CALLE"), 10000);
        QCOMPARE(p->m_modelo->filas().at(1).prefijo, QString());
        QCOMPARE(p->m_modelo->filas().at(1).clave, QStringLiteral("OTRO-NOCHE"));
        QCOMPARE(p->m_modelo->filas(), editor->control().filasActuales());
    }

    void otroEscritorCambiaElResumenMientrasSeEditaElDia()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        const SesionGuion &sesion = editor->sesion();
        clicEnFila(*p, 1);
        auto *dia = p->m_detalle->findChild<QLineEdit *>("scriptDay");
        QCOMPARE(p->m_detalle->findChild<QPlainTextEdit *>("resumen")->toPlainText(),
                 QStringLiteral("Llueve."));

        // A second client of the same script changes the summary while this detail is open.
        auto otra = E::abrir(sesion.codigo(), E::rapidas);
        QList<Renglon> renglones = otra->renglones();
        for (Renglon &renglon : renglones) {
            if (renglon.id == u"eb")
                renglon.resto.insert("resumen", "Escampa.");
        }
        otra->editar(renglones);
        QTRY_COMPARE_WITH_TIMEOUT(atributo(sesion, "eb", "resumen").toString(),
                                  QStringLiteral("Escampa."), 20000);

        dia->setFocus();
        dia->selectAll();
        QTest::keyClicks(dia, "f3");
        QTRY_COMPARE_WITH_TIMEOUT(atributo(sesion, "eb", "scriptDay").toString(),
                                  QStringLiteral("F3"), 5000);
        QCOMPARE(atributo(sesion, "eb", "resumen").toString(), QStringLiteral("Escampa."));
        QTRY_COMPARE_WITH_TIMEOUT(atributo(*otra, "eb", "scriptDay").toString(),
                                  QStringLiteral("F3"), 20000);
        QCOMPARE(atributo(*otra, "eb", "resumen").toString(), QStringLiteral("Escampa."));
        otra->cerrar();
    }

    void enSoloLecturaNadaSeEdita()
    {
        // Beto's script, shared with Ana to read; Beto seeds the shared document first.
        const QString codigo
            = m_entorno.servicio
                  .gancho(
                      "POST", "guiones",
                      QJsonObject {
                          {"dueno", m_entorno.beto.id},
                          {"titulo", "Ajeno"},
                          {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}},
                          {"contenido", tresEscenas()}})
                  .toObject()
                  .value("codigo")
                  .toString();
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);

        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1400, 900);
        m_editor->show();
        QVERIFY(QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000));
        m_editor->control().acciones().abrir(QStringLiteral("indiceEscenas"));
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->control().filasEscenas.value().size(), 3, 20000);
        QVERIFY(m_editor->sesion().soloLectura());
        PanelIndiceEscenas *p = panel(*m_editor);
        clicEnFila(*p, 1);
        QVERIFY(p->m_detalle);
        QVERIFY(!p->m_detalle->isEnabled());
        const QList<QWidget *> controles = p->m_detalle->widget()->findChildren<QWidget *>();
        int revisados = 0;
        for (QWidget *control : controles) {
            if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                || qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QComboBox *>(control)) {
                QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
                ++revisados;
            }
        }
        QVERIFY(revisados >= 6);
        // Keys reach no field.
        auto *dia = p->m_detalle->findChild<QLineEdit *>("scriptDay");
        QTest::keyClicks(dia, "9");
        QCOMPARE(dia->text(), QStringLiteral("2"));
    }

    void laLocacionVaAlCatalogo()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        const SesionGuion &sesion = editor->sesion();
        clicEnFila(*p, 0);
        auto *locacion = p->m_detalle->findChild<QLineEdit *>("locacion");
        QVERIFY(locacion);
        QCOMPARE(locacion->placeholderText(), QStringLiteral("Locación de la escena"));
        locacion->setFocus();
        QTest::keyClicks(locacion, " Faro ");
        QTest::keyClick(locacion, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atributo(sesion, "ea", "locacionCatalogoId").isString(), 5000);
        const QString id = atributo(sesion, "ea", "locacionCatalogoId").toString();
        const QList<QJsonObject> catalogo = sesion.catalogoDesglose();
        const auto item
            = std::find_if(catalogo.cbegin(), catalogo.cend(),
                           [&id](const QJsonObject &i) { return i.value("id").toString() == id; });
        QVERIFY(item != catalogo.cend());
        QCOMPARE(item->value("nombre").toString(), QStringLiteral("Faro"));
        QCOMPARE(item->value("categoria").toString(), QStringLiteral("Locaciones"));

        // The controller hands the same rows to the core's analyses as records.
        const std::optional<QList<QJsonObject>> registros = editor->control().filasIndice();
        QVERIFY(registros && registros->size() == 3);
        QCOMPARE(registros->at(2).value("id").toString(), QStringLiteral("ec"));
        QCOMPARE(registros->at(2).value("pagina").toInteger(), 2);
        QCOMPARE(registros->at(0).value("prefijo").toString(), QStringLiteral("INT."));
        QVERIFY(registros->at(0).contains("octavosTexto"));
        QVERIFY(!ControlEditor().filasIndice());
    }

    void unaEscenaBorradaNoGuardaNada()
    {
        EditorNativo *editor = abrir(tresEscenas());
        QVERIFY(editor);
        PanelIndiceEscenas *p = panel(*editor);
        const SesionGuion &sesion = editor->sesion();
        clicEnFila(*p, 1);
        QPointer<DetalleEscena> detalle = p->m_detalle;
        auto *resumen = detalle->findChild<QPlainTextEdit *>("resumen");
        resumen->setFocus();
        QTest::keyClicks(resumen, "Otra cosa. ");
        QWidget *conLinea = detalle->findChild<QWidget *>("seccionesConLinea");
        QVERIFY(conLinea->isVisible());

        // Another writer deletes the heading.
        auto otra = E::abrir(sesion.codigo(), E::rapidas);
        QList<Renglon> sinB = otra->renglones();
        sinB.removeIf([](const Renglon &r) { return r.id == u"eb"; });
        otra->editar(sinB);
        QTRY_VERIFY_WITH_TIMEOUT(!lineaDe(sesion, "eb"), 20000);
        // The sections go at once, and the detail with the row once the pages are laid out again.
        QVERIFY(!detalle || !conLinea->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!detalle, 10000);
        QCOMPARE(p->m_areaDetalle->currentWidget(), p->m_sinDetalle);
        QCOMPARE(ids(p->m_modelo->filas()), QStringList({"ea", "ec"}));
        // Its save found no line and brought none back.
        QVERIFY(!lineaDe(sesion, "eb"));
        otra->cerrar();
    }

    void limpiarScriptDay_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("limpio");
        QTest::newRow("f 12") << "f 12"
                              << "F12";
        QTest::newRow("12b") << "12b"
                             << "12";
        QTest::newRow("b12") << "b12"
                             << "12";
        QTest::newRow("FF1") << "FF1"
                             << "F1";
        QTest::newRow("bf3") << "bf3"
                             << "3";
        QTest::newRow("sc. 5A") << "sc. 5A"
                                << "5";
        QTest::newRow("fbf2") << "fbf2"
                              << "FB2";
        QTest::newRow("FB") << "FB"
                            << "FB";
        QTest::newRow("fb1") << "fb1"
                             << "FB1";
        QTest::newRow("vacío") << ""
                               << "";
    }

    void limpiarScriptDay()
    {
        QFETCH(QString, texto);
        QFETCH(QString, limpio);
        QCOMPARE(DetalleEscena::limpiarScriptDay(texto), limpio);
    }
};

REGISTRAR_PRUEBA(tst_PanelIndiceEscenas)
#include "tst_PanelIndiceEscenas.moc"
