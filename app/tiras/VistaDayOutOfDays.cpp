/*
 * Shows the day out of days of one breakdown group at a time, lets its cells be marked by hand and
 * exports it as PDF or CSV. The group in m_etiqueta and the unit in m_unidad decide what mostrar
 * computes; the table keeps the rows and columns it was given, and the marks menu and the CSV read
 * them back from it, while the PDF is worked out again from the session. Storing marks and saving
 * the PDF are coroutines that take the session and their data but never the window, so they can
 * finish after it closes.
 */
#include "VistaDayOutOfDays.h"
#include "reportes/DayOutOfDaysExportar.h"
#include "produccion/ProduccionGuion.h"
#include "reportes/LogoDocumento.h"

#include "comun/Error.h"
#include "comun/NombreArchivo.h"
#include "impresion/PdfReporte.h"
#include "plataforma/Escritorio.h"
#include "plataforma/GuardarPdf.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "tiras/TablaDayOutOfDays.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include <QComboBox>
#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Stores the new marks; the task holds the session, not the window, so closing cancels nothing.
QCoro::Task<> guardarMarcas(QPointer<SesionGuion> sesion, QJsonObject extras)
{
    if (!sesion)
        co_return;
    QJsonObject cambios;
    cambios.insert(u"day_out_of_days_extras"_s, extras);
    // The handlers only note the text; the alert is shown once the exception has been dealt with.
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    // The session has already put the earlier marks back.
    if (fallo)
        Escritorio::actual().alertar(*fallo);
}

QCoro::Task<> guardarPdf(QPointer<SesionGuion> sesion, PdfReporte::Documento documento,
                         QString nombre)
{
    // The parameters are values because the coroutine goes on after its caller has returned, when
    // references to the caller's locals would dangle.
    if (!sesion)
        co_return;
    documento = co_await LogoDocumento::conLogo(*sesion, documento);
    // Drawn off the window's thread, as the reports window draws.
    QFuture<QByteArray> dibujo = PdfReporte::crearAparte(std::move(documento));
    const QByteArray pdf = co_await dibujo;
    // The session may have gone while the PDF was drawn. It is checked again before asking for a
    // destination, and the drawing is dropped if it has.
    if (!sesion)
        co_return;
    Escritorio &escritorio = Escritorio::actual();
    const std::optional<QString> ruta = escritorio.elegirDestino(GuardarPdf::pedido(nombre));
    // No path, or an empty one, means no destination was chosen: the task ends without a message.
    if (!ruta || ruta->isEmpty())
        co_return;
    if (const std::optional<QString> fallo = escritorio.guardar(*ruta, pdf))
        escritorio.alertar(*fallo);
}

} // namespace

VistaDayOutOfDays::VistaDayOutOfDays(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : TableroProduccion(tr("Day Out of Days"), sesion, control, padre)
{
    setFixedSize(TamanoHoja::tamano(1180, 680, &control));

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    QHBoxLayout *fila = cabecera(1);
    fila->setContentsMargins(16, 16, 16, 16);
    fila->addWidget(botonCerrar());
    columna->addLayout(fila);
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    columna->addWidget(linea);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(0);
    m_lista = new QListWidget(this);
    m_lista->setFixedWidth(210);
    for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias()) {
        auto *entrada = new QListWidgetItem(DayOutOfDays::titulo(categoria.etiqueta), m_lista);
        // The entry shows the group's title, but the rest of the class identifies the group by
        // this raw label: it is compared with m_etiqueta, passed to DayOutOfDays and used as a key
        // of the stored marks.
        entrada->setData(Qt::UserRole, QString::fromUtf8(categoria.etiqueta));
    }
    // Chosen before the signal is connected: the slot ends in reconstruir, and mostrar needs a
    // table that does not exist yet.
    m_lista->setCurrentRow(0);
    // One group is always chosen: a click that would leave none chosen picks the group again.
    connect(m_lista, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> elegidos = m_lista->selectedItems();
        if (elegidos.isEmpty()) {
            for (int i = 0; i < m_lista->count(); ++i)
                if (m_lista->item(i)->data(Qt::UserRole).toString() == m_etiqueta) {
                    // Keeps the repeated choice from calling this same slot again while it runs.
                    const QSignalBlocker bloqueo(m_lista);
                    m_lista->setCurrentRow(i);
                }
            return;
        }
        const QString elegida = elegidos.first()->data(Qt::UserRole).toString();
        // Choosing the group already shown costs no rebuild.
        if (elegida == m_etiqueta)
            return;
        m_etiqueta = elegida;
        reconstruir();
    });
    cuerpo->addWidget(m_lista);
    auto *separador = new QFrame(this);
    separador->setFrameShape(QFrame::VLine);
    cuerpo->addWidget(separador);

    auto *area = new QVBoxLayout;
    area->setContentsMargins(16, 16, 16, 16);
    area->setSpacing(10);
    auto *barra = new QHBoxLayout;
    m_titulo = new QLabel(this);
    QFont titular = m_titulo->font();
    titular.setPointSizeF(titular.pointSizeF() + 4);
    titular.setWeight(QFont::DemiBold);
    m_titulo->setFont(titular);
    barra->addWidget(m_titulo);
    barra->addStretch();
    barra->addWidget(selectorUnidades());
    m_pdf = boton(tr("Exportar PDF"));
    connect(m_pdf, &QPushButton::clicked, this, &VistaDayOutOfDays::exportarPdf);
    barra->addWidget(m_pdf);
    m_csv = boton(tr("Exportar CSV"));
    connect(m_csv, &QPushButton::clicked, this, &VistaDayOutOfDays::exportarCsv);
    barra->addWidget(m_csv);
    area->addLayout(barra);

    m_contenido = new QStackedWidget(this);
    // The stack holds two pages, this notice and the scrolling table; mostrar picks one and
    // rewrites the notice to fit the reason it is empty.
    m_vacio = aviso(tr("Todavía no hay nada agendado en el Calendario."));
    m_contenido->addWidget(m_vacio);
    m_desplazable = new QScrollArea(m_contenido);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desplazable->setWidgetResizable(true);
    m_tabla = new TablaDayOutOfDays(m_desplazable);
    m_desplazable->setWidget(m_tabla);
    m_contenido->addWidget(m_desplazable);
    connect(m_tabla, &TablaDayOutOfDays::menuPedido, this, &VistaDayOutOfDays::abrirMarcas);
    area->addWidget(m_contenido, 1);
    cuerpo->addLayout(area, 1);
    columna->addLayout(cuerpo, 1);
    // Last, because mostrar touches the list's neighbours built above. The call through the base
    // class reaches this class's mostrar, since the base constructor has already finished.
    reconstruir();
}

void VistaDayOutOfDays::showEvent(QShowEvent *evento)
{
    // The scene rows laid out as the window comes up reach the session's model through the
    // editor; the table reads the model.
    if (m_control)
        m_control->filasActuales();
    // Called directly and not through programar, so the table holds current values before the
    // dialog handles the show event.
    reconstruir();
    QDialog::showEvent(evento);
}

CalendarioRodaje VistaDayOutOfDays::calendario() const
{
    // Every caller holds a session; the rows the window lays out on showing reach the model
    // through the editor.
    return m_sesion->produccion().calendario();
}

std::optional<QString> VistaDayOutOfDays::unidadEfectiva() const
{
    // No value means that the rows are not narrowed. In the "Unidades" group the chosen unit is
    // ignored but not cleared, so it applies again when another group is picked.
    if (m_unidad.isEmpty() || m_etiqueta == u"Unidades")
        return std::nullopt;
    return m_unidad;
}

void VistaDayOutOfDays::mostrar()
{
    if (!m_sesion)
        return;
    // The picker first: it lets go of a unit that is gone before the rows are narrowed.
    llenarUnidades(Desglose::unidades(m_sesion->datosConfiguracion()));
    // The units' own rows are never narrowed to one of them.
    if (m_etiqueta == u"Unidades")
        m_unidades->hide();
    const CalendarioRodaje cal = calendario();
    const QList<DayOutOfDays::Columna> columnas = DayOutOfDays::columnas(cal);
    const QList<DayOutOfDays::Fila> filas
        = DayOutOfDays::filas(m_etiqueta, cal, m_sesion->catalogoDesglose(), unidadEfectiva());

    m_titulo->setText(DayOutOfDays::titulo(m_etiqueta));
    // With no rows there is nothing to export, so both buttons go away together with the table.
    m_pdf->setVisible(!filas.isEmpty());
    m_csv->setVisible(!filas.isEmpty());
    m_tabla->mostrar(filas, columnas);
    // With days scheduled, an empty group means that none of their scenes has elements of it in
    // its breakdown (no cast tagged yet, say), not that nothing is scheduled.
    m_vacio->setText(columnas.isEmpty()
                         ? tr("Todavía no hay nada agendado en el Calendario.")
                         : tr("Ninguna escena agendada tiene elementos de «%1» en su desglose.")
                               .arg(DayOutOfDays::titulo(m_etiqueta)));
    // The two pages have different pointer types, and the cast gives the conditional a common one.
    m_contenido->setCurrentWidget(filas.isEmpty() ? static_cast<QWidget *>(m_vacio)
                                                  : m_desplazable);
}

void VistaDayOutOfDays::abrirMarcas(int fila, int columna, const QPoint &global)
{
    if (!m_sesion || m_sesion->soloLectura())
        return;
    const QList<DayOutOfDays::Fila> &filas = m_tabla->filas();
    const QList<DayOutOfDays::Columna> &columnas = m_tabla->columnas();
    // A row may hold fewer cells than there are columns, so its own length is tested before the
    // cell is read. Cells not flagged as editable get no menu.
    if (fila < 0 || fila >= filas.size() || columna < 0 || columna >= columnas.size()
        || columna >= filas.at(fila).celdas.size() || !filas.at(fila).celdas.at(columna).editable)
        return;
    // The mark stored at this moment, when every level has its shape.
    QString actual;
    // Marks are nested by group label, then the row's internal id, then the column's date. A
    // missing or misshapen level turns into an empty object, so the lookup goes on without failing
    // and actual stays empty.
    const QJsonValue grupo = m_sesion->datosConfiguracion()
                                 .value(u"day_out_of_days_extras")
                                 .toObject()
                                 .value(m_etiqueta);
    const QJsonValue marca = grupo.toObject()
                                 .value(filas.at(fila).idInterno)
                                 .toObject()
                                 .value(columnas.at(columna).fecha);
    if (marca.isString())
        actual = marca.toString();

    QMenu menu(this);
    for (const DayOutOfDays::Extra &extra : DayOutOfDays::extrasManuales()) {
        QString texto = DayOutOfDays::titulo(extra.titulo);
        if (extra.clave == actual)
            texto += QStringLiteral(" ✓");
        // Copied because the action runs after this turn of the loop; row and column are captured
        // by value for the same reason.
        const QString clave = extra.clave;
        menu.addAction(texto, this, [this, fila, columna, clave] { marcar(fila, columna, clave); });
    }
    // Removal is offered only when a mark is stored; it reaches marcar as no value.
    if (!actual.isEmpty()) {
        menu.addSeparator();
        menu.addAction(tr("Ninguno (quitar)"), this,
                       [this, fila, columna] { marcar(fila, columna, std::nullopt); });
    }
    menu.exec(global);
}

void VistaDayOutOfDays::marcar(int fila, int columna, const std::optional<QString> &clave)
{
    // The menu runs an event loop of its own, during which the session can go or the table be
    // rebuilt, so the position is tested again before it is used.
    if (!m_sesion || fila < 0 || fila >= m_tabla->filas().size() || columna < 0
        || columna >= m_tabla->columnas().size())
        return;
    // Starts from the marks as configured now, not as they were when the menu opened, and gives
    // back the complete object, which guardarMarcas stores under its single key.
    const QJsonObject extras = DayOutOfDays::conExtra(
        m_sesion->datosConfiguracion().value(u"day_out_of_days_extras").toObject(), m_etiqueta,
        m_tabla->filas().at(fila).idInterno, m_tabla->columnas().at(columna).fecha, clave);
    // The task starts at once and carries on by itself after the returned handle is dropped.
    guardarMarcas(m_sesion, extras);
}

void VistaDayOutOfDays::exportarCsv()
{
    if (!m_sesion)
        return;
    // The group label goes into the name in lower case with hyphens for spaces: "Dos Palabras"
    // would give "dos-palabras".
    const QString nombre = m_sesion->nombreArchivo() + QStringLiteral("-day-out-of-days-")
        + m_etiqueta.toLower().replace(u' ', u'-') + QStringLiteral(".csv");
    Escritorio::Pedido panel;
    panel.nombre = nombre;
    panel.filtro = tr("Texto separado por comas (*.csv)");
    panel.sufijo = QStringLiteral("csv");
    Escritorio &escritorio = Escritorio::actual();
    const std::optional<QString> ruta = escritorio.elegirDestino(panel);
    if (!ruta || ruta->isEmpty())
        return;
    // Built from the rows on the table, so the file holds the same group and the same unit as the
    // screen. It is made after the destination is chosen, and a cancelled dialog costs nothing.
    const QString texto = DayOutOfDays::csv(m_tabla->filas(), m_tabla->columnas());
    if (const std::optional<QString> fallo = escritorio.guardar(*ruta, texto.toUtf8()))
        escritorio.alertar(*fallo);
}

void VistaDayOutOfDays::exportarPdf()
{
    if (!m_sesion)
        return;
    const std::optional<QString> unidad = unidadEfectiva();
    QString nombre = DayOutOfDays::titulo(m_etiqueta);
    // When the rows are narrowed, the heading names the unit after the group, as in "Grupo ·
    // Unidad"; a unit without a record leaves the group's title alone.
    if (unidad) {
        for (const QJsonObject &registro : Desglose::unidades(m_sesion->datosConfiguracion()))
            if (registro.value(u"id").toString() == *unidad && registro.value(u"id").isString()) {
                nombre += QStringLiteral(" · ") + registro.value(u"nombre").toString();
                break;
            }
    }
    const QString titulo = m_sesion->titulo().isEmpty() ? tr("Sin título") : m_sesion->titulo();
    // Computed in full before the task starts, so changes made to the script while the PDF is
    // being drawn do not alter it.
    const PdfReporte::Documento documento = DayOutOfDays::documento(
        m_etiqueta, nombre, titulo, calendario(), m_sesion->catalogoDesglose(), unidad);
    // The title has its fallback by now, so an untitled script still gives the file name a first
    // part.
    guardarPdf(m_sesion, documento,
               NombreArchivo::slug(titulo) + QStringLiteral("-day-out-of-days-")
                   + NombreArchivo::slug(m_etiqueta) + QStringLiteral(".pdf"));
}
