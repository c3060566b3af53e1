/*
 * Lets the user edit a report row layout by dragging its fields and setting their format, then
 * stores the result. The layout, the selected key and the error text are the state; handlers
 * change that state and then call refrescar, which copies it back into the widgets. On opening,
 * the locally stored layout is shown first and a fetched one may replace it later. Fetching and
 * saving are coroutines that can outlast the dialog, so each checks that it still exists before
 * touching members again.
 */
#include "VistaDisenadorReporte.h"

#include "reportes/LienzoDisenoReporte.h"

#include "plataforma/Flujo.h"

#include "comun/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The colour is taken from a palette role and not fixed, so the label follows the active theme.
QLabel *secundario(const QString &texto, QWidget *padre = nullptr)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// Works on a copy, so the caller's font is unchanged: 10 points with factor 1.4 gives 14. The font
// must be sized in points, because pointSizeF returns -1 for one sized in pixels.
QFont ajustada(QFont fuente, qreal factor, bool negrita)
{
    fuente.setPointSizeF(fuente.pointSizeF() * factor);
    fuente.setBold(negrita);
    return fuente;
}

// The button has no parent yet; adding it to a layout of the dialog gives it an owner.
QPushButton *enlace(const QString &texto)
{
    auto *boton = new QPushButton(texto);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    return boton;
}

} // namespace

// Builds the widgets, connects them, and only then loads a layout, because refrescar uses nearly
// all of them. Widgets created without a parent get one when their layout is installed.
VistaDisenadorReporte::VistaDisenadorReporte(Reporte reporte, QWidget *padre)
    : QDialog(padre)
    , m_reporte(reporte)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Personalizar reporte"));
    // Row height used until a stored or fetched layout replaces the whole design.
    m_diseno.altoFila = 22;

    auto *columna = new QVBoxLayout(this);
    columna->setSpacing(12);
    columna->setContentsMargins(20, 20, 20, 20);

    auto *titulo = new QLabel(tr("Personalizar reporte"));
    titulo->setFont(ajustada(font(), 1.4, true));
    auto *cabecera = new QVBoxLayout;
    cabecera->setSpacing(2);
    cabecera->addWidget(titulo);
    cabecera->addWidget(secundario(Reportes::titulo(reporte)));
    columna->addLayout(cabecera);

    auto *pista = secundario(tr("Arrastra cada campo a donde quieras dentro de la fila. Clic para "
                                "editarlo — ancho, negrita, alineación."));
    pista->setWordWrap(true);
    columna->addWidget(pista);

    auto *edicion = new QHBoxLayout;
    edicion->setSpacing(16);
    edicion->setAlignment(Qt::AlignTop);
    m_lienzo = new LienzoDisenoReporte;
    m_desplazamiento = new QScrollArea;
    m_desplazamiento->setWidget(m_lienzo);
    m_desplazamiento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_desplazamiento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The row at 1.35 pixels per layout point, with 2 pixels on each side.
    m_desplazamiento->setFixedSize(int(std::ceil(DisenoReporte::anchoLienzo * escala + 4)), 260);
    edicion->addWidget(m_desplazamiento, 0, Qt::AlignTop);

    auto *panel = new QWidget;
    panel->setFixedWidth(220);
    auto *columnaPanel = new QVBoxLayout(panel);
    columnaPanel->setContentsMargins(0, 0, 0, 0);
    columnaPanel->setSpacing(10);

    auto *filaAlto = new QHBoxLayout;
    filaAlto->addWidget(new QLabel(tr("Alto de fila (pt)")));
    m_altoFila = new QDoubleSpinBox;
    m_altoFila->setObjectName(QStringLiteral("altoFila"));
    m_altoFila->setLocale(QLocale());
    // The lower limit of 10 is repeated in the valueChanged handler; change both together.
    m_altoFila->setRange(10, 10000);
    m_altoFila->setDecimals(1);
    m_altoFila->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A typed height below the minimum becomes 10, where the default mode would bring back the
    // previous value.
    m_altoFila->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    m_altoFila->setAlignment(Qt::AlignRight);
    m_altoFila->setFixedWidth(60);
    // Reports a typed height only once it is finished. Otherwise typing 125 would first apply 12
    // and redraw the row at that height.
    m_altoFila->setKeyboardTracking(false);
    filaAlto->addWidget(m_altoFila);
    filaAlto->addStretch();
    columnaPanel->addLayout(filaAlto);

    m_ajustar = new QCheckBox(tr("Ajustar a la retícula"));
    m_ajustar->setChecked(m_reticula);
    columnaPanel->addWidget(m_ajustar);

    m_grupoCampo = new QGroupBox;
    auto *columnaCampo = new QVBoxLayout(m_grupoCampo);
    columnaCampo->setSpacing(8);
    columnaCampo->setContentsMargins(4, 4, 4, 4);
    auto *filaNombre = new QHBoxLayout;
    m_nombreCampo = new QLabel;
    m_nombreCampo->setFont(ajustada(font(), 1.0, true));
    m_quitar = enlace(tr("Quitar"));
    m_quitar->setObjectName(QStringLiteral("quitar"));
    QPalette rojo = m_quitar->palette();
    rojo.setColor(QPalette::ButtonText, Qt::red);
    m_quitar->setPalette(rojo);
    filaNombre->addWidget(m_nombreCampo);
    filaNombre->addStretch();
    filaNombre->addWidget(m_quitar);
    columnaCampo->addLayout(filaNombre);
    m_negrita = new QCheckBox(tr("Negrita"));
    columnaCampo->addWidget(m_negrita);
    m_mostrarEtiqueta = new QCheckBox;
    columnaCampo->addWidget(m_mostrarEtiqueta);
    auto *filaAlineacion = new QHBoxLayout;
    filaAlineacion->addWidget(new QLabel(tr("Alineación")));
    m_alineacion = new QComboBox;
    // The second argument is what the layout stores and the first is only its translation, so a
    // saved alignment does not depend on the interface language.
    m_alineacion->addItem(tr("Izquierda"), QStringLiteral("izquierda"));
    m_alineacion->addItem(tr("Centro"), QStringLiteral("centro"));
    m_alineacion->addItem(tr("Derecha"), QStringLiteral("derecha"));
    filaAlineacion->addWidget(m_alineacion);
    columnaCampo->addLayout(filaAlineacion);
    auto *filaAncho = new QHBoxLayout;
    m_textoAncho = new QLabel;
    m_textoAncho->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ancho = new QSpinBox;
    m_ancho->setObjectName(QStringLiteral("ancho"));
    m_ancho->setRange(10, int(DisenoReporte::anchoLienzo));
    m_ancho->setSingleStep(5);
    filaAncho->addWidget(m_textoAncho);
    filaAncho->addStretch();
    filaAncho->addWidget(m_ancho);
    columnaCampo->addLayout(filaAncho);
    columnaPanel->addWidget(m_grupoCampo);

    auto *disponibles = secundario(tr("Campos disponibles"));
    disponibles->setFont(ajustada(font(), 0.85, true));
    columnaPanel->addWidget(disponibles);
    m_disponibles = new QWidget;
    m_disponibles->setObjectName(QStringLiteral("disponibles"));
    // refrescarDisponibles empties and refills this layout, so nothing permanent should be added
    // to it.
    auto *flujo = new Flujo(4, m_disponibles);
    flujo->setContentsMargins(0, 0, 0, 0);
    columnaPanel->addWidget(m_disponibles);
    m_todos = secundario(tr("Ya están todos en el reporte."));
    m_todos->setFont(ajustada(font(), 0.85, false));
    columnaPanel->addWidget(m_todos);
    columnaPanel->addStretch();
    edicion->addWidget(panel, 0, Qt::AlignTop);
    columna->addLayout(edicion);

    auto *botones = new QHBoxLayout;
    auto *restaurar = enlace(tr("Restaurar por defecto"));
    restaurar->setObjectName(QStringLiteral("restaurar"));
    // Push buttons in a dialog are auto-default, and one with focus would take the Enter key.
    // Turning that off here and on the cancel button leaves Enter to the save button.
    restaurar->setAutoDefault(false);
    botones->addWidget(restaurar);
    m_textoError = new QLabel;
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setWordWrap(true);
    m_textoError->setFont(ajustada(font(), 0.85, false));
    QPalette error = m_textoError->palette();
    error.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(error);
    // Room for two lines of text plus 2 pixels, so a long error cannot stretch the dialog.
    m_textoError->setMaximumHeight(2 * m_textoError->fontMetrics().lineSpacing() + 2);
    botones->addWidget(m_textoError, 1);
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setAutoDefault(false);
    botones->addWidget(cancelar);
    m_guardar = new QPushButton(tr("Guardar"));
    m_guardar->setObjectName(QStringLiteral("guardar"));
    m_guardar->setDefault(true);
    botones->addWidget(m_guardar);
    columna->addLayout(botones);

    // Forgets the previous drag's start, so that the next arrastrar takes the field's current
    // position as its origin. Releasing the field does the same.
    connect(m_lienzo, &LienzoDisenoReporte::campoPulsado, this, [this] { m_inicio.reset(); });
    connect(m_lienzo, &LienzoDisenoReporte::campoArrastrado, this,
            &VistaDisenadorReporte::arrastrar);
    connect(m_lienzo, &LienzoDisenoReporte::campoSoltado, this, [this] { m_inicio.reset(); });
    connect(m_lienzo, &LienzoDisenoReporte::fondoPulsado, this, [this] {
        m_seleccion.reset();
        refrescar();
    });
    connect(m_altoFila, &QDoubleSpinBox::valueChanged, this, [this](double valor) {
        m_diseno.altoFila = std::max(valor, 10.0);
        refrescar();
    });
    // Affects later drags only; fields already placed off the grid stay where they are.
    connect(m_ajustar, &QCheckBox::toggled, this, [this](bool activo) { m_reticula = activo; });
    connect(m_quitar, &QPushButton::clicked, this, &VistaDisenadorReporte::quitarSeleccionado);
    connect(m_negrita, &QCheckBox::toggled, this, [this](bool activo) {
        cambiarSeleccionado([activo](CampoReporte &campo) { campo.negrita = activo; });
    });
    connect(m_mostrarEtiqueta, &QCheckBox::toggled, this, [this](bool activo) {
        cambiarSeleccionado([activo](CampoReporte &campo) { campo.etiquetaVisible = activo; });
    });
    // Reads the stored value behind the choice, not its visible text.
    connect(m_alineacion, &QComboBox::currentIndexChanged, this, [this](int) {
        const QString valor = m_alineacion->currentData().toString();
        cambiarSeleccionado([valor](CampoReporte &campo) { campo.alineacion = valor; });
    });
    connect(m_ancho, &QSpinBox::valueChanged, this, [this](int valor) {
        cambiarSeleccionado([valor](CampoReporte &campo) { campo.ancho = valor; });
    });
    connect(restaurar, &QPushButton::clicked, this, &VistaDisenadorReporte::restaurar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and keeps
    // running without its handle.
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });

    // Shows the local copy straight away, so the dialog does not wait for the fetch.
    if (const std::optional<DisenoReporte> leido = DisenoReporte::leer(reporte, QSettings()))
        m_diseno = *leido;
    refrescar();
    // Must stay last: the coroutine runs at once up to its first suspension and may refresh the
    // widgets.
    traer();
}

// QDialog routes both accept and reject through here, so saving, cancelling and closing the window
// all set the flag that traer checks.
void VistaDisenadorReporte::done(int resultado)
{
    // The fetch started on opening belongs to this sheet: once closed, its answer is not shown.
    m_cerrada = true;
    QDialog::done(resultado);
}

QPointF VistaDisenadorReporte::posicionArrastrada(QPointF inicio, QPointF traslacion, qreal ancho,
                                                  bool reticula)
{
    // Screen pixels become layout points by dividing by the scale. From (10, 10), a move of (27,
    // -27) pixels is (20, -20) points and gives (30, -10); the top limit below then makes it (30,
    // 0).
    qreal x = inicio.x() + traslacion.x() / escala;
    qreal y = inicio.y() + traslacion.y() / escala;
    if (reticula) {
        // std::round takes halves away from zero: 37.5 goes to 40, -2.5 to -5 (then to 0).
        x = std::round(x / 5) * 5;
        y = std::round(y / 5) * 5;
    }
    // The limits apply after snapping, so a field pushed against the right edge can end off the
    // grid. With 0 as the outer bound, a field wider than the row starts at 0 instead of at a
    // negative position.
    const qreal left = std::max(0.0, std::min(x, DisenoReporte::anchoLienzo - ancho));
    const qreal top = y >= 0 ? y : 0;
    return QPointF(left, top);
}

// The selection is held as a key and looked up each time, so it survives a change in field order
// and yields nothing if the current layout lacks that key.
std::optional<qsizetype> VistaDisenadorReporte::indice() const
{
    if (!m_seleccion)
        return std::nullopt;
    for (qsizetype i = 0; i < m_diseno.campos.size(); ++i) {
        if (m_diseno.campos.at(i).clave == *m_seleccion)
            return i;
    }
    return std::nullopt;
}

// Handles each step of a drag and also selects the dragged field. The translation is measured from
// where the drag began, not from the previous step.
void VistaDisenadorReporte::arrastrar(qsizetype campo, QPointF traslacion)
{
    if (campo < 0 || campo >= m_diseno.campos.size())
        return;
    CampoReporte &arrastrado = m_diseno.campos[campo];
    m_seleccion = arrastrado.clave;
    // The first step records the origin and later steps reuse it. From 100, total moves of 13.5
    // and then 27 pixels give 110 and 120; adding the second to the already moved field would give
    // 130, and snapping errors would build up.
    const QPointF inicio = m_inicio.value_or(QPointF(arrastrado.left, arrastrado.top));
    m_inicio = inicio;
    const QPointF destino = posicionArrastrada(inicio, traslacion, arrastrado.ancho, m_reticula);
    arrastrado.left = destino.x();
    arrastrado.top = destino.y();
    refrescar();
}

// Common path for the side panel's edits: finds the selected field, applies the change and
// redraws. With no selection it does nothing, not even a refresh.
template<class Cambio>
void VistaDisenadorReporte::cambiarSeleccionado(Cambio cambio)
{
    const std::optional<qsizetype> i = indice();
    if (!i)
        return;
    cambio(m_diseno.campos[*i]);
    refrescar();
}

void VistaDisenadorReporte::quitarSeleccionado()
{
    // Hiding comes before clearing the selection, because the field is found through it. Only the
    // visible flag changes, so position and format are still there when the field is added back.
    cambiarSeleccionado([](CampoReporte &campo) { campo.visible = false; });
    m_seleccion.reset();
    refrescar();
}

// The field reappears at its stored position and becomes selected, which opens its settings in the
// side panel.
void VistaDisenadorReporte::mostrarCampo(qsizetype campo)
{
    if (campo < 0 || campo >= m_diseno.campos.size())
        return;
    m_diseno.campos[campo].visible = true;
    m_seleccion = m_diseno.campos.at(campo).clave;
    refrescar();
}

// Changes only the layout on screen; nothing is stored until the user saves. If the report has no
// default, the current layout stays and only the selection is cleared.
void VistaDisenadorReporte::restaurar()
{
    if (const std::optional<DisenoReporte> defecto = DisenoReporte::predeterminado(m_reporte))
        m_diseno = *defecto;
    m_seleccion.reset();
    refrescar();
}

// Everything on screen follows the state; signals are held while the widgets are set, so that
// showing a value never writes it back.
void VistaDisenadorReporte::refrescar()
{
    m_lienzo->mostrar(m_diseno, m_seleccion);
    {
        const QSignalBlocker bloqueo(m_altoFila);
        m_altoFila->setValue(m_diseno.altoFila);
    }
    const std::optional<qsizetype> i = indice();
    m_grupoCampo->setVisible(i.has_value());
    if (i) {
        const CampoReporte &campo = m_diseno.campos.at(*i);
        const QString etiqueta = DisenoReporte::etiqueta(campo.clave);
        const QSignalBlocker b1(m_negrita), b2(m_mostrarEtiqueta), b3(m_alineacion), b4(m_ancho);
        m_nombreCampo->setText(etiqueta);
        m_negrita->setChecked(campo.negrita);
        m_mostrarEtiqueta->setText(tr("Mostrar etiqueta («%1») antes del valor").arg(etiqueta));
        m_mostrarEtiqueta->setChecked(campo.etiquetaVisible);
        // A stored alignment outside the three choices shows no choice.
        m_alineacion->setCurrentIndex(m_alineacion->findData(campo.alineacion));
        // The box holds whole numbers within its range, so a width of 72.6 shows as 72. As signals
        // are blocked, the field keeps 72.6 until the user picks another width.
        m_ancho->setValue(int(campo.ancho));
        m_textoAncho->setText(tr("Ancho (pt): %1").arg(qint64(std::trunc(campo.ancho))));
    }
    refrescarDisponibles();
    m_textoError->setVisible(m_error.has_value());
    m_textoError->setText(m_error.value_or(QString()));
    m_guardar->setText(m_guardando ? tr("Guardando…") : tr("Guardar"));
    m_guardar->setEnabled(!m_guardando);
}

void VistaDisenadorReporte::refrescarDisponibles()
{
    QLayout *disposicion = m_disponibles->layout();
    // takeAt only detaches an item from the layout, so the button and its layout item each have to
    // be deleted here.
    while (QLayoutItem *item = disposicion->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int n = 0;
    for (qsizetype i = 0; i < m_diseno.campos.size(); ++i) {
        const CampoReporte &campo = m_diseno.campos.at(i);
        if (campo.visible)
            continue;
        auto *boton = new QPushButton(QStringLiteral("+ ") + DisenoReporte::etiqueta(campo.clave));
        boton->setAutoDefault(false);
        // The captured index is a position in the current layout. It stays right because each
        // replacement of m_diseno is followed by a refresh that rebuilds these buttons.
        connect(boton, &QPushButton::clicked, this, [this, i] { mostrarCampo(i); });
        disposicion->addWidget(boton);
        ++n;
    }
    // Either the buttons or the note that every field is in use is visible, never both.
    m_disponibles->setVisible(n > 0);
    m_todos->setVisible(n == 0);
}

// Brings a layout from outside and puts it in place of the one on screen, unless the dialog has
// gone or closed or the user has begun working. Without a result, the current layout stays.
QCoro::Task<> VistaDisenadorReporte::traer()
{
    QPointer<VistaDisenadorReporte> yo(this);
    const Reporte reporte = m_reporte;
    const std::optional<DisenoReporte> traido = co_await DisenoReporte::traer(reporte);
    // The pointer is tested first, since m_cerrada can be read only while the dialog exists.
    if (!yo || !traido || m_cerrada)
        co_return;
    // A layout that arrives once the user has picked or is dragging a field is not shown.
    if (m_seleccion || m_inicio)
        co_return;
    m_diseno = *traido;
    refrescar();
}

// Stores the layout and closes the dialog on success; on failure it stays open with the message
// and the button enabled for another try. A call made while a save is running returns at once.
QCoro::Task<> VistaDisenadorReporte::guardar()
{
    if (m_guardando)
        co_return;
    QPointer<VistaDisenadorReporte> yo(this);
    m_guardando = true;
    refrescar();
    // Copies held by the coroutine: edits made during the wait do not alter what is being sent,
    // and the values remain valid if the dialog is destroyed.
    const DisenoReporte diseno = m_diseno;
    const Reporte reporte = m_reporte;
    std::optional<QString> fallo;
    try {
        // A layout equal to the default is saved as a reset, not as a custom layout. A report with
        // no default gives an empty optional, which equals no layout, so its design is uploaded.
        if (DisenoReporte::predeterminado(reporte) == diseno)
            co_await DisenoReporte::restaurarEnTodos(reporte);
        else
            co_await DisenoReporte::subir(diseno, reporte);
    } catch (const Error &e) {
        fallo = e.descripcion();
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    // Failures were only noted as text above, because members may be touched only after this
    // check.
    if (!yo)
        co_return;
    if (!fallo) {
        accept();
        m_guardando = false;
        co_return;
    }
    m_error = tr("Se guardó en este equipo, pero no en Tavorline: ") + *fallo;
    m_guardando = false;
    refrescar();
}
