/*
 * Builds a dialog that asks which breakdown category a selected script text belongs to and hands
 * the answer to the editor window. The constructor lays out a two-column grid of BotonCategoria
 * cells per group inside a scroll area, coloured from the session's settings. A click reaches
 * elegir(), which closes the dialog and queues the real work on the window, so the dialog itself
 * changes no script data. The untranslated category name is the value passed along; the translated
 * one is for display.
 */
#include "VistaAnadirElemento.h"

#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int ancho = 420;
constexpr int altoMaximoLista = 440;

QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

void secundarioAnadir(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

// The source text is known only at run time, so it is looked up in the "Desglose" context; a name
// without a translation comes back unchanged.
QString visible(const QString &texto)
{
    return QCoreApplication::translate("Desglose", texto.toUtf8().constData());
}

// A category: a coloured capsule and its name on a faintly outlined rounded cell, clickable over
// its whole area.
class BotonCategoria : public QAbstractButton
{
public:
    BotonCategoria(const QString &categoria, QColor color, QWidget *padre = nullptr)
        : QAbstractButton(padre)
        , m_color(color)
    {
        setObjectName(QStringLiteral("categoria-") + categoria);
        setProperty("categoria", categoria);
        setText(visible(categoria));
        setFont(letra(12));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QColor color() const { return m_color; }

    QSize sizeHint() const override
    {
        // The sum mirrors paintEvent(): 10 margin, 4 capsule, 8 gap, the text, 10 margin. A name
        // 60 pixels wide in a 15-pixel-high font gives 92 by 30, from 10+4+8+60+10 and max(16,
        // 15)+14. Change these numbers in both places, or names get cut.
        const QFontMetrics medidas(font());
        return {10 + 4 + 8 + medidas.horizontalAdvance(text()) + 10,
                qMax(16, medidas.height()) + 14};
    }
    // Never narrower than its whole name.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.12);
        QPainterPath forma;
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget instead of half clipped at its edge.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        pintor.setPen(QPen(borde, 1));
        pintor.drawPath(forma);

        const QRectF capsula(10, (height() - 16) / 2.0, 4, 16);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_color);
        pintor.drawRoundedRect(capsula, 2, 2);

        pintor.setPen(palette().color(QPalette::WindowText));
        // At the hinted width of that 60-pixel name, 92 - 22 - 10 leaves exactly 60, so the name
        // is drawn whole; eliding acts when the cell ends up narrower.
        const QRect textoCaja = rect().adjusted(10 + 4 + 8, 0, -10, 0);
        pintor.drawText(textoCaja, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                        fontMetrics().elidedText(text(), Qt::ElideRight, textoCaja.width()));
    }

private:
    QColor m_color;
};

} // namespace

VistaAnadirElemento::VistaAnadirElemento(PeticionElemento peticion, VentanaEditor &control,
                                         QWidget *padre)
    : QDialog(padre)
    , m_peticion(std::move(peticion))
    , m_control(&control)
{
    setObjectName(QStringLiteral("anadirElemento"));
    setWindowTitle(tr("Añadir elemento"));
    setFixedWidth(ancho);
    // A window without a session still gets its chooser, with the default colours.
    m_colores
        = control.sesion ? control.sesion->configuracion().coloresDesglose : Desglose::colores();

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    auto *cabecera = new QVBoxLayout;
    cabecera->setSpacing(4);
    auto *titulo = new QLabel(tr("Añadir elemento"));
    titulo->setFont(letra(13, QFont::Bold));
    cabecera->addWidget(titulo);
    auto *pregunta = new QLabel(tr("\"%1\" — elige una categoría:").arg(m_peticion.texto));
    pregunta->setObjectName(QStringLiteral("pregunta"));
    pregunta->setFont(letra(12));
    pregunta->setWordWrap(true);
    // The text comes from the script; plain format stops QLabel from taking angle brackets in it
    // as rich text.
    pregunta->setTextFormat(Qt::PlainText);
    // At most three lines.
    pregunta->setMaximumHeight(pregunta->fontMetrics().lineSpacing() * 3);
    secundarioAnadir(pregunta);
    cabecera->addWidget(pregunta);
    columna->addLayout(cabecera);

    auto *lista = new QWidget;
    auto *bloques = new QVBoxLayout(lista);
    bloques->setContentsMargins(0, 0, 0, 0);
    bloques->setSpacing(14);
    for (const Desglose::Grupo &grupo : Desglose::grupos()) {
        auto *bloque = new QVBoxLayout;
        bloque->setSpacing(6);
        auto *nombre = new QLabel(visible(grupo.nombre).toUpper());
        nombre->setFont(letra(10, QFont::DemiBold));
        secundarioAnadir(nombre);
        bloque->addWidget(nombre);
        auto *rejilla = new QGridLayout;
        rejilla->setSpacing(6);
        rejilla->setColumnStretch(0, 1);
        rejilla->setColumnStretch(1, 1);
        for (qsizetype i = 0; i < grupo.categorias.size(); ++i) {
            const QString categoria = grupo.categorias.at(i);
            const QColor color
                = EstiloGuion::color(m_colores.value(categoria)).value_or(QColor(Qt::gray));
            auto *boton = new BotonCategoria(categoria, color);
            connect(boton, &QAbstractButton::clicked, this,
                    [this, categoria] { elegir(categoria); });
            // Fills left to right, then down: index 3 lands in row 1, column 1 and index 4 in row
            // 2, column 0.
            rejilla->addWidget(boton, int(i / 2), int(i % 2));
        }
        bloque->addLayout(rejilla);
        bloques->addLayout(bloque);
    }
    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("categorias"));
    desplazable->setWidget(lista);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setMaximumHeight(altoMaximoLista);
    // A list 300 high gets at least 300 and need not scroll; one 700 high is held to 440 by both
    // limits and scrolls.
    desplazable->setMinimumHeight(qMin(altoMaximoLista, lista->sizeHint().height()));
    columna->addWidget(desplazable);
    // Wider than usual when a category's name needs it (a longer translation, a larger font),
    // so that no name is cut.
    const int necesario = lista->minimumSizeHint().width()
        + desplazable->verticalScrollBar()->sizeHint().width() + columna->contentsMargins().left()
        + columna->contentsMargins().right();
    // Horizontal scrolling is off, so a list too wide would be cut. The scroll bar's width counts
    // even when the bar is not shown. With 20-pixel margins, a 400-wide list and a 14-wide bar
    // need 454, which replaces 420; a 350-wide list needs 404 and keeps 420.
    setFixedWidth(std::max(ancho, necesario));

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // A push button in a QDialog is auto-default otherwise, and Enter could cancel.
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    columna->addLayout(botones);
}

// The queued lambda holds copies of the request, the category and a guarded window pointer, and
// does not touch this dialog. The window is also the timer's context, so if it is destroyed first
// the call is dropped.
void VistaAnadirElemento::elegir(const QString &categoria)
{
    accept();
    if (!m_control)
        return;
    // Runs once the sheet has gone, even when the sheet itself is deleted on closing.
    QTimer::singleShot(0, m_control.data(),
                       [control = m_control, peticion = m_peticion, categoria] {
                           if (control)
                               control->anadirElemento(peticion, categoria);
                       });
}
