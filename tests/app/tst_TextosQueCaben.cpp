/*
 * Opens the editor's sheets, dialogs and side panels in Spanish and English and fails when a text
 * they show is cut. The heart is cortados, which measures the visible widgets below a window and
 * returns one line for each text that does not fit, so an empty list means a pass. The large walk
 * takes its windows from a table of open and close functions and runs them over a single editor
 * window, which editorEn keeps between rows and makes again when the language changes. The later
 * tests build one widget by itself and add measures that cortados cannot make. initTestCase has to
 * run first, since it points settings, data and scripts at a temporary folder.
 */
#include "ajustes/IdiomaApp.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "calendario/VistaCalendario.h"
#include "desglose/VistaAnadirElemento.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroBusqueda.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escenas/PanelIndiceEscenas.h"
#include "escritura/LecturaVozAlta.h"
#include "escritura/PanelLectura.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "tiras/TablaDayOutOfDays.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"
#include "SintetizadorPrueba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Class and object name together, as in "QLabel#estado", so that a failure line tells which widget
// to look for.
QString nombreDe(const QWidget &w)
{
    return QString::fromLatin1(w.metaObject()->className()) + u'#' + w.objectName();
}

// The width a button needs to show its text whole. A push button's size hint is never below the
// style's minimum width for a text button: a narrower button whose text fits cuts nothing.
int anchoNecesario(const QAbstractButton &boton)
{
    // Only push buttons have their hint widened by that minimum, so for other buttons the hint is
    // already the measure.
    const auto *pulsador = qobject_cast<const QPushButton *>(&boton);
    if (!pulsador)
        return boton.sizeHint().width();
    const QStyle *estilo = boton.style();
    // As the common style measures a push button's contents: one margin, a frame each side.
    int ancho = boton.fontMetrics().size(Qt::TextShowMnemonic, boton.text()).width()
        + estilo->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &boton)
        + 2 * estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &boton);
    // The 4 is the gap Qt's own push button size hint leaves between icon and text: a 16 pixel
    // icon adds 20.
    if (!boton.icon().isNull())
        ancho += boton.iconSize().width() + 4;
    if (pulsador->menu())
        ancho += estilo->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &boton);
    return ancho;
}

// The shown labels, buttons and pickers of `ventana` whose text does not fit in them: a label
// wider than its contents on one line, or taller than them once wrapped; a button narrower than
// its text needs; a picker whose field is narrower than the chosen entry; an empty field whose
// hint is wider than where it is drawn.
QStringList cortados(const QWidget &ventana)
{
    // Each loop below covers one kind of widget and passes over what is hidden or has no text. The
    // search goes through all descendants but leaves out `ventana` itself.
    QStringList lista;
    for (const QLabel *etiqueta : ventana.findChildren<QLabel *>()) {
        const QString texto = etiqueta->text();
        if (!etiqueta->isVisible() || texto.isEmpty())
            continue;
        // Rich text is skipped because text() returns its markup, and measuring the tags as if
        // they were drawn would give a false width.
        if (etiqueta->textFormat() == Qt::RichText
            || (etiqueta->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)))
            continue;
        // The room the text has: the contents rectangle already leaves out the frame, and the
        // label's margin comes off each side.
        const QRect caja = etiqueta->contentsRect().adjusted(
            etiqueta->margin(), etiqueta->margin(), -etiqueta->margin(), -etiqueta->margin());
        // A wrapping label can only fail by height, as its needed width is set to the width it
        // has. heightForWidth counts frame and margins, so they are taken off again: a label 40
        // high with 36 for its text and a heightForWidth of 54 needs 54 - 40 + 36 = 50, more than
        // 36. Other labels are measured in a huge rectangle, so that only their own line breaks
        // count.
        const QFontMetrics medidas(etiqueta->font());
        // A wrapping label measures itself as it lays its text out.
        const QRect necesita = etiqueta->wordWrap()
            ? QRect(0, 0, caja.width(),
                    etiqueta->heightForWidth(etiqueta->width()) - etiqueta->height()
                        + caja.height())
            : medidas.boundingRect(QRect(0, 0, 100000, 100000), 0, texto);
        // One pixel of rounding is allowed: a need of 101 in 100 passes, 102 is reported.
        if (necesita.width() > caja.width() + 1 || necesita.height() > caja.height() + 1)
            lista.append(u"%1 «%2» %3×%4 en %5×%6"_s.arg(nombreDe(*etiqueta), texto)
                             .arg(necesita.width())
                             .arg(necesita.height())
                             .arg(caja.width())
                             .arg(caja.height()));
    }
    for (const QAbstractButton *boton : ventana.findChildren<QAbstractButton *>()) {
        if (!boton->isVisible() || boton->text().isEmpty())
            continue;
        // An icon-only tool button has a text but does not draw it, so nothing can be cut.
        if (const auto *herramienta = qobject_cast<const QToolButton *>(boton);
            herramienta && herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        const int necesita = anchoNecesario(*boton);
        if (necesita > boton->width())
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*boton), boton->text())
                             .arg(necesita)
                             .arg(boton->width()));
    }
    for (const QComboBox *selector : ventana.findChildren<QComboBox *>()) {
        if (!selector->isVisible() || selector->currentText().isEmpty())
            continue;
        // The style alone knows how much of the picker its arrow and frame take, so it is asked
        // for the field's rectangle.
        QStyleOptionComboBox opcion;
        opcion.initFrom(selector);
        // initFrom copies only what every widget has, such as rectangle, font and state; the
        // editable flag is the picker's own and must be set before the style is asked.
        opcion.editable = selector->isEditable();
        const QRect campo = selector->style()->subControlRect(
            QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, selector);
        // Only the chosen entry is measured. Longer entries in the list are not reported until
        // they are chosen.
        const int necesita = selector->fontMetrics().horizontalAdvance(selector->currentText());
        if (necesita > campo.width())
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*selector), selector->currentText())
                             .arg(necesita)
                             .arg(campo.width()));
    }
    for (const QHeaderView *cabecera : ventana.findChildren<QHeaderView *>()) {
        if (!cabecera->isVisible() || !cabecera->model()
            || cabecera->orientation() != Qt::Horizontal)
            continue;
        for (int seccion = 0; seccion < cabecera->count(); ++seccion) {
            // A hidden or zero-width section shows no heading, so it cannot cut one.
            if (cabecera->isSectionHidden(seccion) || cabecera->sectionSize(seccion) == 0)
                continue;
            const QString texto = cabecera->model()->headerData(seccion, Qt::Horizontal).toString();
            if (texto.isEmpty())
                continue;
            // The header's own measure: its text, margins and sort indicator.
            const int necesita = cabecera->sectionSizeHint(seccion);
            if (necesita > cabecera->sectionSize(seccion))
                lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*cabecera), texto)
                                 .arg(necesita)
                                 .arg(cabecera->sectionSize(seccion)));
        }
    }
    for (const QLineEdit *campo : ventana.findChildren<QLineEdit *>()) {
        // Only hints are checked. A field with text in it scrolls, so a long value there is not a
        // fault of the layout.
        if (!campo->isVisible() || !campo->text().isEmpty() || campo->placeholderText().isEmpty())
            continue;
        // Where the field draws its text: the style's contents, less the text margins and the
        // two pixels the field keeps each side.
        QStyleOptionFrame opcion;
        opcion.initFrom(campo);
        // initFrom leaves the line width unset, and the style insets the contents by it; a
        // frameless field has none.
        opcion.lineWidth = campo->hasFrame()
            ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, campo)
            : 0;
        // For example, a field 200 wide whose style insets 2 on each side, with no text margins,
        // has 196 - 4 = 192 for its hint.
        const int cabe = campo->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &opcion, campo)
                             .marginsRemoved(campo->textMargins())
                             .width()
            - 4;
        const int necesita = campo->fontMetrics().horizontalAdvance(campo->placeholderText());
        if (necesita > cabe)
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*campo), campo->placeholderText())
                             .arg(necesita)
                             .arg(cabe));
    }
    for (const QGroupBox *grupo : ventana.findChildren<QGroupBox *>()) {
        if (!grupo->isVisible() || grupo->title().isEmpty())
            continue;
        // The title is held against the full width of the box, not against the part the style sets
        // aside for it.
        const int necesita = grupo->fontMetrics().horizontalAdvance(grupo->title());
        if (necesita > grupo->width())
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*grupo), grupo->title())
                             .arg(necesita)
                             .arg(grupo->width()));
    }
    for (const QTabBar *pestanas : ventana.findChildren<QTabBar *>()) {
        if (!pestanas->isVisible())
            continue;
        for (int i = 0; i < pestanas->count(); ++i) {
            // Tabs are checked one by one, since the bar may be wide enough as a whole while one
            // tab is too narrow.
            if (!pestanas->isTabVisible(i) || pestanas->tabText(i).isEmpty())
                continue;
            const int necesita = pestanas->fontMetrics().horizontalAdvance(pestanas->tabText(i));
            if (necesita > pestanas->tabRect(i).width())
                lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*pestanas), pestanas->tabText(i))
                                 .arg(necesita)
                                 .arg(pestanas->tabRect(i).width()));
        }
    }
    return lista;
}

// The application's texts in `idioma`, as a launch with that language chosen.
void ponerIdioma(const QString &idioma)
{
    // Deleting a translator also removes it from the application, so texts of the previous
    // language cannot linger under the new ones.
    qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
    // The choice is stored before the translations are installed, in the settings file that
    // initTestCase placed in the temporary folder.
    QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
    IdiomaApp::instalarTraducciones();
}

// A window a user opens from the editor's menus over a script, or a panel the editor shows
// beside it: how it opens and how it closes again.
struct VentanaProduccion
{
    // Returns the widget to measure, or null when it did not open, which fails the row.
    std::function<QWidget *(EditorNativo &)> abrir;
    // Gets the editor and not the widget. It has to undo what `abrir` did, because the rows that
    // follow use the same editor window.
    std::function<void(EditorNativo &)> cerrar;
};

// For sheets whose action and host entry share one name. The lambdas hold their own copy of the
// name, since they live on in the static table after this call returns.
VentanaProduccion hojaDeAccion(const QString &nombre)
{
    return {[nombre](EditorNativo &editor) -> QWidget * {
                editor.control().acciones().abrir(nombre);
                return editor.hojas().mostrada(nombre);
            },
            [nombre](EditorNativo &editor) {
                editor.control().acciones().cerrar(nombre);
            }};
}

// The id of the first heading in script order, or an empty string when the script has no scene.
QString primeraEscena(const EditorNativo &editor)
{
    for (const Renglon &renglon : editor.control().sesion->renglones())
        if (renglon.tipo == u"scene_heading")
            return renglon.id;
    return {};
}

// The windows and panels of production work, by the names the walk's rows give them.
const QMap<QString, VentanaProduccion> &ventanasDeProduccion()
{
    // Built once, on the first call, and constant from then on. QMap keeps its keys sorted, so the
    // rows come in alphabetical order and not in the order of insertion.
    static const QMap<QString, VentanaProduccion> ventanas = [] {
        QMap<QString, VentanaProduccion> mapa;
        for (const char *hoja :
             {"calendario", "stripboard", "stripboardCalendario", "dayOutOfDays", "reportes",
              "elementos", "locaciones", "personajes", "estadisticas", "estructuras", "sides"})
            mapa.insert(QString::fromLatin1(hoja), hojaDeAccion(QString::fromLatin1(hoja)));
        mapa.insert(
            u"opcionesAgenda"_s,
            {[](EditorNativo &editor) -> QWidget * {
                 editor.control().acciones().abrir(u"calendario"_s);
                 auto *calendario
                     = qobject_cast<VistaCalendario *>(editor.hojas().mostrada(u"calendario"_s));
                 // The agenda options belong to the calendar, so the calendar has to be on screen
                 // before they are asked for.
                 if (!calendario || !QTest::qWaitForWindowExposed(calendario))
                     return nullptr;
                 calendario->abrirAgenda();
                 // The options may appear some turns of the event loop later. qWaitFor keeps
                 // events running until they exist, and gives up with null after its default five
                 // seconds.
                 if (!QTest::qWaitFor([calendario] { return calendario->opcionesAgenda(); }))
                     return nullptr;
                 return calendario->opcionesAgenda();
             },
             [](EditorNativo &editor) {
                 // Closes in the reverse order of opening: first the options, if they are still
                 // there, and then the calendar they belong to.
                 if (auto *calendario
                     = qobject_cast<VistaCalendario *>(editor.hojas().mostrada(u"calendario"_s));
                     calendario && calendario->opcionesAgenda())
                     calendario->opcionesAgenda()->reject();
                 editor.control().acciones().cerrar(u"calendario"_s);
             }});
        mapa.insert(u"hojaBreakdown"_s,
                    {[](EditorNativo &editor) -> QWidget * {
                         // This sheet is opened by assigning a request to the control and closed
                         // by emptying it, not through an action. The new id makes each request
                         // differ from the last, even for the same scene.
                         editor.control().hojaBreakdown
                             = HojaPedida {QUuid::createUuid(), primeraEscena(editor)};
                         return editor.hojas().mostrada(u"hojaBreakdown"_s);
                     },
                     [](EditorNativo &editor) {
                         editor.control().hojaBreakdown = std::nullopt;
                     }});
        mapa.insert(u"anadirElemento"_s,
                    {[](EditorNativo &editor) -> QWidget * {
                         editor.control().peticionElemento = PeticionElemento {
                             QUuid::createUuid(), u"comisario"_s, primeraEscena(editor)};
                         // The host knows this sheet by the name of the request, not by the row's
                         // name "anadirElemento".
                         return editor.hojas().mostrada(u"peticionElemento"_s);
                     },
                     [](EditorNativo &editor) {
                         editor.control().peticionElemento = std::nullopt;
                     }});
        mapa.insert(u"indiceEscenas"_s,
                    {[](EditorNativo &editor) -> QWidget * {
                         editor.control().acciones().abrir(u"indiceEscenas"_s);
                         // The panel lives inside the editor and not among its sheets, so it is
                         // found as a child. Being found does not mean being shown, which is why
                         // the test checks visibility afterwards.
                         return editor.findChild<PanelIndiceEscenas *>();
                     },
                     [](EditorNativo &editor) {
                         editor.control().acciones().cerrar(u"indiceEscenas"_s);
                     }});
        // The search bar with a word the script lacks: its count is at its longest.
        mapa.insert(u"buscar"_s,
                    {[](EditorNativo &editor) -> QWidget * {
                         editor.control().acciones().elegir(u"buscar"_s);
                         auto *cuadro = editor.findChild<CuadroBusqueda *>();
                         if (!cuadro || !QTest::qWaitFor([cuadro] { return cuadro->isVisible(); }))
                             return nullptr;
                         // The editor is reused between rows, so a query left by an earlier one is
                         // cleared before typing.
                         cuadro->campo()->clear();
                         QTest::keyClicks(cuadro->campo(), u"zapatilla"_s);
                         return cuadro;
                     },
                     [](EditorNativo &editor) {
                         editor.control().busqueda->cerrar();
                     }});
        mapa.insert(u"leerEnVozAlta"_s,
                    {[](EditorNativo &editor) -> QWidget * {
                         editor.control().lectura->abrir();
                         return editor.findChild<PanelLectura *>();
                     },
                     [](EditorNativo &editor) {
                         editor.control().lectura->cerrar();
                     }});
        return mapa;
    }();
    return ventanas;
}

} // namespace

// Every text of the panels and sheets below shows whole at their own size, in both interface
// languages.
class tst_TextosQueCaben : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    QString m_produccion;
    // Kept from one row to the next, because loading and laying out the long script is the slow
    // part.
    std::unique_ptr<VentanaPrincipal> m_ventana;
    // The language m_ventana was made in, compared with the row's to decide whether the window can
    // serve again.
    QString m_idiomaVentana;
    // The window's size as constructed, taken before it is shown. Rows without a size of their own
    // go back to it after a 1280 × 800 row.
    QSize m_tamanoPropio;

    // The editor window over the 230-scene production, made in `idioma`: a window made in the
    // other language is closed and made again, as after a relaunch.
    EditorNativo *editorEn(const QString &idioma)
    {
        // Needed even when the window is reused, since cleanup() deletes the translators after
        // each row.
        ponerIdioma(idioma);
        if (m_ventana && m_idiomaVentana == idioma)
            return qobject_cast<EditorNativo *>(m_ventana->centralWidget());
        // Navigation is shared and outlives the window, so its script is cleared before the window
        // goes.
        Navegacion::shared().setGuion(std::nullopt);
        // The explicit reset destroys the old window before the new one is constructed; the
        // assignment alone would have both alive for a moment.
        m_ventana.reset();
        m_ventana = std::make_unique<VentanaPrincipal>();
        m_tamanoPropio = m_ventana->size();
        m_ventana->show();
        if (!QTest::qWaitForWindowActive(m_ventana.get()))
            return nullptr;
        Navegacion::shared().setGuion(u"archivo:"_s + m_produccion);
        auto *editor = qobject_cast<EditorNativo *>(m_ventana->centralWidget());
        // Every page laid out, as a person opening the windows would find the script.
        if (!editor
            || !QTest::qWaitFor(
                [editor] {
                    // The text editor may not exist yet when the script is set, hence the null
                    // check inside the wait. Ordered pages and more than 40 sheets must hold
                    // together within 30 seconds.
                    return editor->editor() && editor->editor()->vista().paginasEnOrden()
                        && editor->control().hojas.value() > 40;
                },
                30000))
            return nullptr;
        m_idiomaVentana = idioma;
        return editor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // The environment and the settings are redirected before any window is made, so that the
        // run neither reads nor changes the user's own data.
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        // A QSettings made without arguments uses the default format together with the
        // organisation and application names, so all of these are set before the first value is
        // written below.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_TextosQueCaben"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
        QVERIFY(QDir().mkpath(m_carpeta.filePath(u"guiones"_s)));
        m_produccion = m_carpeta.filePath(u"guiones/produccion230.guion"_s);
        // The test works on a copy, so the data file in the source tree stays as it is.
        QVERIFY(QFile::copy(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/produccion/produccion230.guion"),
                            m_produccion));
        // QFile::copy carries over the permissions of the source. From a read-only tree the copy
        // would be read-only too, so writing is granted here.
        QFile::setPermissions(m_produccion, QFile::ReadOwner | QFile::WriteOwner);
    }
    void cleanupTestCase()
    {
        // The same order as in editorEn: the script first, then the window. Both go while the
        // application object and the temporary folder still exist.
        Navegacion::shared().setGuion(std::nullopt);
        m_ventana.reset();
    }
    void cleanup() { qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)); }

    // Shared by the tests that vary only in language; their own _data slots call it. Qt Test does
    // not run a slot whose name ends in _data as a test.
    void idiomas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("español") << u"es"_s;
        QTest::newRow("inglés") << u"en"_s;
    }

    // Every window of production work and every panel beside the script, opened from the
    // editor over the 230-scene production, shows its labels, buttons, pickers, headers and tabs
    // whole: at the size it opens with (the editor window at its own), and at 1280 × 800 (the
    // window on a screen of that size, the editor window there too).
    void cadaVentanaDeProduccion_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QSize>("tamano");
        // Language is the outermost loop, so the editor window is made only twice for the 68 rows
        // (2 languages × 17 windows × 2 sizes). An invalid QSize stands for the window's own size.
        for (const QString &idioma : {u"es"_s, u"en"_s})
            for (const QString &ventana : ventanasDeProduccion().keys())
                for (const QSize &tamano : {QSize(), QSize(1280, 800)})
                    QTest::addRow("%s %s %s", qPrintable(idioma), qPrintable(ventana),
                                  tamano.isValid() ? "1280x800" : "propio")
                        << idioma << ventana << tamano;
    }
    void cadaVentanaDeProduccion()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, ventana);
        QFETCH(QSize, tamano);
        EditorNativo *editor = editorEn(idioma);
        QVERIFY(editor);
        // The editor is sized before the panel or sheet opens, so that what opens is laid out
        // against the final size.
        m_ventana->resize(tamano.isValid() ? tamano : m_tamanoPropio);
        const VentanaProduccion &abrirla = ventanasDeProduccion()[ventana];
        // A guarded pointer, because closing may delete the widget while the test still refers to
        // it.
        QPointer<QWidget> vista = abrirla.abrir(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->isVisible());
        // Panels inside the editor get their size from its layout, so only separate windows are
        // resized. The window's own limits win: with a maximum width of 900 it becomes 900 × 800,
        // and with a minimum width of 1400 it becomes 1400 × 800.
        if (tamano.isValid() && vista->isWindow())
            vista->resize(tamano.boundedTo(vista->maximumSize()).expandedTo(vista->minimumSize()));
        // Some windows fill in what they count on their first turn.
        QCoreApplication::processEvents();
        // Delivers the layout requests still waiting for any widget, so that the geometry measured
        // next is up to date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Measured again until nothing is cut or the time runs out, as a layout may still settle.
        // The message then lists the texts that were left.
        QTRY_VERIFY2(cortados(*vista).isEmpty(), qPrintable(cortados(*vista).join(u'\n')));
        abrirla.cerrar(*editor);
        if (vista->isWindow())
            QTRY_VERIFY(!vista || !vista->isVisible());
    }

    void elIndiceDeEscenas_data() { idiomas_data(); }
    void elIndiceDeEscenas()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        ControlEditor control;
        QList<FilaEscena> filas;
        // 230 rows give numbers of up to three digits, next to long values in the other columns.
        for (int i = 1; i <= 230; ++i)
            filas.append({QString::number(i), QString::number(i), u"INT./EXT."_s,
                          u"COMISARÍA DE POLICÍA"_s, u"ATARDECER"_s, 1, 1, false, false,
                          u"INT-DIA"_s});
        control.filasEscenas = filas;
        PanelIndiceEscenas panel(control, {});
        // Keeps the panel's own width, which is what the texts must fit in, and changes only the
        // height.
        panel.resize(panel.width(), 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY2(cortados(panel).isEmpty(), qPrintable(cortados(panel).join(u'\n')));
    }

    // The count beside the query leaves the field room for what is typed, and the replace row
    // leaves its field room for its hint.
    void elCuadroDeBusqueda_data() { idiomas_data(); }
    void elCuadroDeBusqueda()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        Busqueda busqueda;
        CuadroBusqueda cuadro(busqueda);
        busqueda.abrir();
        cuadro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadro));
        // Empty, with the replace row: each field's hint whole.
        busqueda.ponerMostrarReemplazo(true);
        QTRY_VERIFY(cuadro.findChild<QWidget *>(u"campoReemplazo"_s)->isVisible());
        QVERIFY2(cortados(cuadro).isEmpty(), qPrintable(cortados(cuadro).join(u"\n"_s)));
        busqueda.ponerMostrarReemplazo(false);
        QTest::keyClicks(cuadro.campo(), u"comisario"_s);
        QCOMPARE(cuadro.contador(), idioma == u"es"_s ? u"Sin resultados"_s : u"No results"_s);
        QTRY_VERIFY2(cortados(cuadro).isEmpty(), qPrintable(cortados(cuadro).join(u"\n"_s)));
        QLineEdit *campo = cuadro.campo();
        // cortados skips a field with text in it, so the typed query is measured here. It must
        // stay strictly below the width less 6: 80 pixels fit a field 87 wide but fail in one 86
        // wide.
        const int necesita = campo->fontMetrics().horizontalAdvance(campo->text());
        QVERIFY2(necesita < campo->width() - 6,
                 qPrintable(u"%1 en %2"_s.arg(necesita).arg(campo->width())));
    }

    // The totals' headings are painted: each of their words fits its column.
    void losTotalesDelDayOutOfDays_data() { idiomas_data(); }
    void losTotalesDelDayOutOfDays()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        TablaDayOutOfDays tabla;
        // The headings do not depend on the schedule, so empty data is enough.
        tabla.mostrar({}, {});
        QFont letra = tabla.font();
        letra.setPointSizeF(9);
        letra.setWeight(QFont::DemiBold);
        const QFontMetrics medidas(letra);
        // The block holds the seven headings listed below, one to a column. The next line ties
        // this quotient to the width the table itself reports.
        const int columna = tabla.bloqueTotales()->width() / 7;
        QCOMPARE(columna, tabla.anchoColumnaTotal());
        for (const char *titulo :
             {"Días de trabajo", "Hold", "Viaje", "Festivos", "Inicio", "Final", "Total"}) {
            // The Spanish text is the key of the translation; where no translation is found,
            // translate returns it unchanged.
            const QString visto = QCoreApplication::translate("TablaDayOutOfDays", titulo);
            // Words are measured apart because a heading may break at its spaces: "Días de
            // trabajo" counts as three. In a column 56 wide, a word may take up to 52.
            for (const QString &palabra : visto.split(u' '))
                QVERIFY2(medidas.horizontalAdvance(palabra) <= columna - 4, qPrintable(palabra));
        }
    }

    void anadirElemento_data() { idiomas_data(); }
    void anadirElemento()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        ControlEditor control;
        // The request carries no scene id, so the sheet is measured without a script behind it.
        VistaAnadirElemento hoja(PeticionElemento {QUuid::createUuid(), u"comisario"_s, {}},
                                 control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QVERIFY2(cortados(hoja).isEmpty(), qPrintable(cortados(hoja).join(u'\n')));
        // A category's whole name is inside its button.
        for (const QAbstractButton *boton : hoja.findChildren<QAbstractButton *>()) {
            if (boton->property("categoria").isNull())
                continue;
            // Stricter than cortados, which lets a push button be narrower than its hint as long
            // as the text fits.
            QVERIFY2(boton->width() >= boton->sizeHint().width(), qPrintable(boton->text()));
        }
    }

    // A failure of the speech engine shows its reason across the panel, which grows to hold it
    // above the voices.
    void elErrorDeLaLectura_data() { idiomas_data(); }
    void elErrorDeLaLectura()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        LecturaVozAlta lectura;
        // The test keeps this pointer to make the engine fail later; after the hand-over it does
        // not delete the object itself.
        auto *voz = new SintetizadorPrueba;
        lectura.usarSintetizador(voz);
        PanelLectura panel(lectura);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The reason comes from the engine and not from the translations, so the same long English
        // text has to fit in both languages.
        voz->fallar(u"the speech service is not running on this computer (speech-dispatcher)"_s);
        auto *estado = panel.findChild<QLabel *>(u"estado"_s);
        QTRY_VERIFY(estado->isVisible());
        QVERIFY(estado->text().contains(u"speech-dispatcher"_s));
        QTRY_VERIFY2(cortados(panel).isEmpty(), qPrintable(cortados(panel).join(u'\n')));
        // Guards against the reason being squeezed into a narrow, tall column, which cortados
        // would accept as long as the wrapped text fits.
        QVERIFY(estado->width() > panel.width() / 2);
        auto *cuerpo = panel.findChild<QWidget *>(u"cuerpo"_s);
        QVERIFY(cuerpo->geometry().bottom() <= panel.contentsRect().bottom());
        // QRect's bottom() is the last row inside the rectangle, so a strictly greater top means
        // that the two share no row of pixels.
        QVERIFY(cuerpo->geometry().top() > estado->geometry().bottom());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
REGISTRAR_PRUEBA(tst_TextosQueCaben)
#include "tst_TextosQueCaben.moc"
