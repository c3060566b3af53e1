/*
 * Builds the consultant's header bar: the name on the left and, on the right, buttons for the
 * project sheet, memories, search, earlier conversations, a new conversation and closing. Each
 * button acts on Corvalis or on a window action. Corvalis's signals and the archive action's
 * toggle lead to mostrar, which reads the whole state again and sets visibility, active marks and
 * the sheet's text. The bar keeps no copy of that state, so a change made elsewhere shows through
 * the same path as a click here.
 */
#include "EncabezadoCV.h"

#include "ComponentesCV.h"
#include "ControlCorvalis.h"
#include "EstiloCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr QMargins rellenoFicha {8, 4, 8, 4};
constexpr int ladoSimboloFicha = 13;

// The project sheet's button: its text and a clipboard, grey, without a bezel.
class BotonFicha : public QAbstractButton
{
public:
    explicit BotonFicha(QWidget *padre)
        : QAbstractButton(padre)
    {
        setFont(EstiloCV::sistema(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setToolTip(EncabezadoCV::tr("Ficha del proyecto"));
        setAccessibleName(EncabezadoCV::tr("Ficha del proyecto"));
    }

    // Must agree with paintEvent, which uses the same gap of 4, the same symbol side and the same
    // padding. A text 60 wide and 15 high gives 60 + 4 + 13 = 77 by 15, and 93 by 23 with the
    // padding.
    QSize sizeHint() const override
    {
        const QFontMetrics medida(font());
        return QSize(medida.horizontalAdvance(text()) + 4 + ladoSimboloFicha,
                     std::max(medida.height(), ladoSimboloFicha))
            .grownBy(rellenoFicha);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        if (isDown())
            pintor.setOpacity(0.6);
        const QRect dentro = rect().marginsRemoved(rellenoFicha);
        const int ancho = QFontMetrics(font()).horizontalAdvance(text());
        pintor.setFont(font());
        pintor.setPen(EstiloCV::gris500);
        pintor.drawText(QRect(dentro.left(), dentro.top(), ancho, dentro.height()),
                        Qt::AlignVCenter, text());
        // The symbol follows the measured text, not the right edge, so both stay together if the
        // button is wider than its hint. Subtracting 13 / 2 = 6 from the middle row centres its 13
        // pixels.
        Iconos::icono(u"list.clipboard"_s, EstiloCV::gris500)
            .paint(&pintor,
                   QRect(dentro.left() + ancho + 4, dentro.center().y() - ladoSimboloFicha / 2,
                         ladoSimboloFicha, ladoSimboloFicha));
    }
};

} // namespace

EncabezadoCV::EncabezadoCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_acciones(&acciones)
    , m_accionArchivo(&acciones.panel(ControlCorvalis::archivo))
{
    setObjectName(u"encabezadoCV"_s);
    auto *fila = new QHBoxLayout(this);
    // The extra pixel at the bottom is reserved for the line that paintEvent draws, so the buttons
    // stay centred in the space above it.
    fila->setContentsMargins(12, 9, 12, 9 + 1);
    fila->setSpacing(8);

    auto *estrellas = new QLabel(this);
    estrellas->setObjectName(u"estrellas"_s);
    // Rendered for the widget's pixel ratio at construction, so the 14 by 14 symbol is sharp on
    // high-density screens.
    estrellas->setPixmap(
        Iconos::icono(u"sparkles"_s, EstiloCV::ambar).pixmap(QSize(14, 14), devicePixelRatioF()));
    auto *nombre = new QLabel(u"Corvalis"_s, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setFont(EstiloCV::sistema(13, QFont::DemiBold));
    QPalette oscuro = nombre->palette();
    oscuro.setColor(QPalette::WindowText, EstiloCV::gris900);
    nombre->setPalette(oscuro);
    fila->addWidget(estrellas, 0, Qt::AlignVCenter);
    fila->addWidget(nombre, 0, Qt::AlignVCenter);
    fila->addStretch(1);

    auto *grupo = new QHBoxLayout;
    grupo->setSpacing(2);
    m_ficha = new BotonFicha(this);
    m_ficha->setObjectName(u"botonFicha"_s);
    connect(m_ficha, &QAbstractButton::clicked, this, [this] {
        if (m_acciones)
            m_acciones->abrir(ControlCorvalis::ficha);
    });
    m_memorias = new BotonIcono(u"book"_s, tr("Memorias"), [this] {
        if (m_acciones)
            m_acciones->abrir(ControlCorvalis::memorias);
    });
    m_buscar = new BotonIcono(u"magnifyingglass"_s, tr("Buscar en la conversación"), [this] {
        if (!m_cv)
            return;
        // The flag is flipped first and the test below reads its new value.
        m_cv->buscando = !m_cv->buscando;
        // Closing the search forgets it.
        if (!m_cv->buscando)
            m_cv->busqueda = QString();
    });
    m_archivo = new BotonIcono(u"clock"_s, tr("Conversaciones anteriores"), [this] {
        if (!m_cv || !m_accionArchivo)
            return;
        // The toggle comes first, so isChecked tells whether the list has just opened; closing it
        // loads nothing.
        m_accionArchivo->toggle();
        // The list is read afresh every time it opens.
        if (m_accionArchivo->isChecked())
            m_cv->cargarConversaciones();
    });
    m_nueva = new BotonIcono(u"square.and.pencil"_s, tr("Conversación nueva"), [this] {
        if (m_cv)
            m_cv->nuevaConversacion();
    });
    m_cerrar = new BotonIcono(u"xmark"_s, tr("Cerrar"), [this] {
        if (m_cv)
            m_cv->cerrar();
    });
    m_memorias->setObjectName(u"botonMemorias"_s);
    m_buscar->setObjectName(u"botonBuscar"_s);
    m_archivo->setObjectName(u"botonArchivo"_s);
    m_nueva->setObjectName(u"botonNueva"_s);
    m_cerrar->setObjectName(u"botonCerrar"_s);
    for (QAbstractButton *boton : std::initializer_list<QAbstractButton *> {
             m_ficha, m_memorias, m_buscar, m_archivo, m_nueva, m_cerrar})
        grupo->addWidget(boton, 0, Qt::AlignVCenter);
    // The icon buttons were created without a parent. Adding the group to the bar's own layout is
    // what makes them its children, and mostrar may change their visibility only after that.
    fila->addLayout(grupo);

    for (auto senal : {&Corvalis::cvCambiado, &Corvalis::modoCambiado, &Corvalis::buscandoCambiado})
        connect(&cv, senal, this, &EncabezadoCV::mostrar);
    // The archive can also be opened or closed through its action alone, so the bar listens to the
    // action and not just to its own button.
    connect(m_accionArchivo, &QAction::toggled, this, &EncabezadoCV::mostrar);
    // The signals report changes only, so the starting state has to be applied by hand.
    mostrar();
}

// Counts the top-level keys of "datos": three give "Ficha (3)". An empty, missing or non-object
// value counts as 0 and gives plain "Ficha".
QString EncabezadoCV::textoFicha(const QJsonObject &ficha)
{
    const QJsonValue datos = ficha.value(u"datos");
    const qsizetype n = datos.isObject() ? datos.toObject().size() : 0;
    return n == 0 ? tr("Ficha") : tr("Ficha (%1)").arg(n);
}

void EncabezadoCV::mostrar()
{
    if (!m_cv)
        return;
    const bool conMensajes = !m_cv->mensajes().isEmpty();
    const std::optional<QJsonObject> registro = m_cv->cv.value();
    const bool archivo = m_accionArchivo && m_accionArchivo->isChecked();
    // An open archive keeps its button visible even if the record does not announce one, so the
    // writer can still close it from here.
    const bool conArchivo
        = (registro && registro->value(u"archivo") == QJsonValue(true)) || archivo;

    m_ficha->setVisible(m_cv->modo.value() == u"ideas");
    const QString ficha = textoFicha(m_cv->ficha());
    // The button's width comes from its text, so a new text also asks the layout to read sizeHint
    // again; an unchanged one costs no relayout.
    if (m_ficha->text() != ficha) {
        m_ficha->setText(ficha);
        m_ficha->updateGeometry();
    }
    m_buscar->setVisible(conMensajes);
    m_buscar->ponerActivo(m_cv->buscando);
    m_archivo->setVisible(conArchivo);
    m_archivo->ponerActivo(archivo);
    m_nueva->setVisible(conMensajes);
}

void EncabezadoCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    // Fills the lowest pixel row across the full width as a separator from what lies below.
    pintor.fillRect(QRect(0, height() - 1, width(), 1), EstiloCV::gris100);
}
