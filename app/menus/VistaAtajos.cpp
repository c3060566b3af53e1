/*
 * Builds a fixed-size dialog that lists keyboard shortcuts under a header and a divider, in a
 * scrolling area. The constructor walks the table from secciones() once; each group becomes a
 * titled block through seccion(), and each of its entries a row through fila(), with key caps in a
 * fixed column beside a wrapping sentence. The widgets belong to their Qt parents, which delete
 * them. The caps read the palette each time they paint, while the section titles and the divider
 * keep a colour worked out at construction.
 */
#include "VistaAtajos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sizes in points of the sheet, which Qt lays out as logical pixels.
constexpr int ancho = 560;
constexpr int alto = 600;
constexpr int margen = 20;
constexpr int entreSecciones = 22;
constexpr int entreFilas = 8;
constexpr int entreTeclasYTexto = 12;
// The sentence gets what this column leaves: 560 - 2 * 20 - 110 - 12 = 398 pixels, less whatever
// the style reserves for the scroll bar.
constexpr int columnaTeclas = 110;
constexpr int entreTeclas = 3;
constexpr int rellenoHorizontal = 7;
constexpr int rellenoVertical = 3;
constexpr qreal radioTecla = 5;

// Sizes are set in pixels, the unit of the layout constants above, so text and spacing keep their
// proportions; the family stays the application's default.
QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// Replaces the alpha rather than multiplying it: a colour already at 0.5 comes back at exactly
// `alfa`. The colour is taken by value, so the caller's stays as it was.
QColor conAlfa(QColor color, qreal alfa)
{
    color.setAlphaF(alfa);
    return color;
}

// One key cap: its text on a rounded rectangle of the text colour at 6 %, edged at 12 %.
class Tecla : public QLabel
{
public:
    Tecla(const QString &texto, QWidget *padre)
        : QLabel(texto, padre)
    {
        // The class has no Q_OBJECT, so its meta-object reports a plain QLabel; the object name is
        // what tells a cap from the other labels.
        setObjectName(QStringLiteral("tecla"));
        setFont(letra(12, QFont::Medium));
        setAlignment(Qt::AlignCenter);
        // The edge is drawn inside the padding, as an overlay of the same shape.
        setContentsMargins(rellenoHorizontal, rellenoVertical, rellenoHorizontal, rellenoVertical);
        // The cap stays at its size hint, text plus padding, so spare room in the row goes to the
        // stretch and not into the cap.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        const QColor texto = palette().color(QPalette::WindowText);
        // A one-pixel pen is centred on its path, so the path moves in by half a pixel: in a cap
        // 24 wide it runs from 0.5 to 23.5 and the stroke covers 0 to 24. On the bare rectangle,
        // half the edge would be clipped.
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        pintor.setPen(QPen(conAlfa(texto, 0.12), 1));
        pintor.setBrush(conAlfa(texto, 0.06));
        pintor.drawRoundedRect(caja, radioTecla, radioTecla);
        // QLabel opens its own painter on this widget, and Qt allows one active painter per
        // device, so this one ends first. The text then lands on top of the fill.
        pintor.end();
        QLabel::paintEvent(evento);
    }
};

QWidget *fila(const VistaAtajos::Atajo &atajo, QWidget *padre)
{
    auto *linea = new QWidget(padre);
    linea->setObjectName(QStringLiteral("fila"));
    auto *disposicion = new QHBoxLayout(linea);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(entreTeclasYTexto);

    // The caps share one column, so the sentences line up whatever the number of keys.
    auto *teclas = new QWidget(linea);
    teclas->setObjectName(QStringLiteral("teclas"));
    teclas->setFixedWidth(columnaTeclas);
    auto *filaTeclas = new QHBoxLayout(teclas);
    filaTeclas->setContentsMargins(0, 0, 0, 0);
    filaTeclas->setSpacing(entreTeclas);
    // Stays null for an entry without keys, which then skips the baseline step below. The last cap
    // can speak for the whole row because all caps share font and padding.
    Tecla *ultima = nullptr;
    for (const QString &texto : atajo.teclas) {
        ultima = new Tecla(texto, teclas);
        filaTeclas->addWidget(ultima, 0, Qt::AlignVCenter);
    }
    // Takes the spare width of the column, so the caps sit together at its left.
    filaTeclas->addStretch(1);
    disposicion->addWidget(teclas, 0, Qt::AlignTop);

    auto *texto = new QLabel(atajo.texto, linea);
    texto->setObjectName(QStringLiteral("descripcion"));
    texto->setFont(letra(13));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both stand on the first text baseline: the sentence comes down to where the caps' text sits.
    if (ultima) {
        // Distance from the top of the row to the caps' baseline. With a cap 21 high, font height
        // 15 and ascent 12, it is 3 + (21 - 6 - 15) / 2 + 12 = 15; a sentence with ascent 13 then
        // gets a top margin of 2. The max keeps the margin from going negative when the sentence's
        // ascent is the larger one. This relies on both the caps and the label being aligned to
        // the top.
        const int lineaTeclas = rellenoVertical
            + (ultima->sizeHint().height() - 2 * rellenoVertical - ultima->fontMetrics().height())
                / 2
            + ultima->fontMetrics().ascent();
        texto->setContentsMargins(0, std::max(0, lineaTeclas - texto->fontMetrics().ascent()), 0,
                                  0);
    }
    // The stretch factor gives the sentence all the remaining width, which decides where it wraps.
    disposicion->addWidget(texto, 1);
    return linea;
}

QWidget *seccion(const VistaAtajos::Seccion &datos, QWidget *padre)
{
    auto *caja = new QWidget(padre);
    caja->setObjectName(QStringLiteral("seccion"));
    auto *disposicion = new QVBoxLayout(caja);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(entreFilas);

    // Upper case is applied here, after translation, so the table and its translations hold the
    // titles in ordinary case.
    auto *titulo = new QLabel(datos.titulo.toUpper(), caja);
    titulo->setObjectName(QStringLiteral("tituloSeccion"));
    titulo->setFont(letra(11, QFont::DemiBold));
    // Starts from the label's own palette and changes only the text colour, to the same colour at
    // 55 % opacity.
    QPalette secundaria = titulo->palette();
    secundaria.setColor(QPalette::WindowText,
                        conAlfa(secundaria.color(QPalette::WindowText), 0.55));
    titulo->setPalette(secundaria);
    disposicion->addWidget(titulo);

    for (const VistaAtajos::Atajo &atajo : datos.atajos)
        disposicion->addWidget(fila(atajo, caja));
    return caja;
}

} // namespace

VistaAtajos::VistaAtajos(QWidget *padre)
    : QDialog(padre)
{
    setObjectName(QStringLiteral("atajos"));
    setWindowTitle(tr("Atajos del editor"));
    setFixedSize(ancho, alto);

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(margen, margen, margen, margen);
    auto *titulo = new QLabel(tr("Atajos del editor"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(letra(15, QFont::DemiBold));
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    // The dialog's own Escape is this button's: both close the sheet. Return must not.
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    // Push buttons inside a QDialog are auto-default, so without this Return would press it.
    cerrar->setAutoDefault(false);
    // Going through reject, as Escape does, means a listener sees the same rejected and finished
    // signals either way.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    pila->addLayout(cabecera);

    auto *divisor = new QWidget(this);
    divisor->setObjectName(QStringLiteral("divisor"));
    divisor->setFixedHeight(1);
    QPalette linea = divisor->palette();
    linea.setColor(QPalette::Window, conAlfa(linea.color(QPalette::WindowText), 0.12));
    divisor->setPalette(linea);
    // A plain QWidget paints no background of its own; without this the Window colour set above
    // would not show.
    divisor->setAutoFillBackground(true);
    pila->addWidget(divisor);

    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("desplazable"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the sentences wrap to it. Left at its own size
    // it could run past the right edge, out of reach with the horizontal bar off.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *contenido = new QWidget(desplazable);
    auto *lista = new QVBoxLayout(contenido);
    lista->setContentsMargins(margen, margen, margen, margen);
    lista->setSpacing(entreSecciones);
    for (const Seccion &datos : secciones())
        lista->addWidget(seccion(datos, contenido));
    // Absorbs the spare height when the list is shorter than the viewport, instead of spreading it
    // among the sections.
    lista->addStretch(1);
    // Comes after the layout is in place, as QScrollArea requires; the scroll area owns the
    // content from here on.
    desplazable->setWidget(contenido);
    pila->addWidget(desplazable, 1);
}

// Builds a new table on each call, so its sentences use the translator installed at that moment,
// and an existing sheet keeps the texts it was built with. Each string in an entry's first list
// becomes one cap: {ctrl, mayus, "Z"} draws three.
QList<VistaAtajos::Seccion> VistaAtajos::secciones()
{
    // The keys as this desktop names them: Command and Control are Ctrl, Option is Alt. "↑ ↓"
    // and "+ −" are one cap each (the second with a minus sign). Spelling runs on the key the
    // menu binds, Ctrl+Shift+;.
    const QString ctrl = QStringLiteral("Ctrl");
    const QString alt = QStringLiteral("Alt");
    const QString mayus = QStringLiteral("⇧");
    const QString intro = QStringLiteral("↩");
    const QString borrar = QStringLiteral("⌫");
    const QString esc = QStringLiteral("esc");
    const QString flechas = QStringLiteral("↑ ↓");
    return {
        {tr("Escribir en el guion"),
         {
             {{intro},
              tr("Nueva línea (el tipo depende de dónde estés: Acción, Personaje, Diálogo...)")},
             {{mayus, intro}, tr("Paréntesis, dentro de un Diálogo")},
             {{alt, intro},
              tr("Salto de línea dentro del mismo Diálogo, sin crear un elemento nuevo")},
             {{ctrl, intro}, tr("Salto de página manual en el punto del cursor")},
             {{QStringLiteral("⇥")}, tr("Convierte la línea de Acción actual en Personaje")},
             {{borrar},
              tr("Fusiona con la línea anterior (un Personaje, Diálogo o Transición primero "
                 "vuelve a ser Acción)")},
             {{flechas}, tr("Moverse entre líneas (incluso entre elementos distintos)")},
         }},
        {tr("Seleccionar y editar en bloque"),
         {
             {{ctrl, QStringLiteral("A")}, tr("Selecciona todos los elementos del guion")},
             {{mayus, flechas},
              tr("Extiende la selección una línea a la vez, desde donde esté el cursor")},
             {{borrar}, tr("Con varios elementos seleccionados, los borra todos")},
         }},
        {tr("General"),
         {
             {{ctrl, QStringLiteral("Z")}, tr("Deshacer")},
             {{ctrl, mayus, QStringLiteral("Z")}, tr("Rehacer (o Ctrl+Y)")},
             {{ctrl, QStringLiteral("S")}, tr("Guardar")},
             {{ctrl, QStringLiteral("P")}, tr("Imprimir o guardar en PDF")},
             {{ctrl, QStringLiteral("F")}, tr("Buscar y reemplazar")},
             {{ctrl, mayus, QStringLiteral("N")},
              tr("Añadir nota (con texto seleccionado en el guion)")},
             {{esc}, tr("Cierra menús, modales o el buscador que estén abiertos")},
         }},
        {tr("Formato y Herramientas"),
         {
             {{ctrl, QStringLiteral("B")}, tr("Negrita")},
             {{ctrl, QStringLiteral("I")}, tr("Cursiva")},
             {{ctrl, QStringLiteral("U")}, tr("Subrayado")},
             {{ctrl, mayus, QStringLiteral("I")}, tr("Mostrar/ocultar el índice de escenas")},
             {{ctrl, mayus, QStringLiteral(";")}, tr("Revisar ortografía")},
             {{ctrl, mayus, QStringLiteral("E")}, tr("Estadísticas de guion")},
             {{ctrl, mayus, QStringLiteral("P")}, tr("Personajes")},
             {{ctrl, alt, QStringLiteral("E")}, tr("Elementos del proyecto")},
             {{ctrl, mayus, QStringLiteral("C")}, tr("Calendario de producción")},
             {{ctrl, mayus, QStringLiteral("S")}, tr("Stripboard (por calendario)")},
             {{ctrl, mayus, QStringLiteral("A")},
              tr("Añadir elemento (con texto seleccionado en el guion)")},
             {{ctrl, mayus, QStringLiteral("L")},
              tr("Leer en voz alta (con el panel abierto: reproducir o pausar)")},
             {{ctrl, alt, QStringLiteral("S")},
              tr("Sprint de escritura (durante el sprint: pausar o reanudar)")},
             {{ctrl, alt, QStringLiteral("H")}, tr("Mostrar u ocultar el sprint")},
             {{ctrl, QStringLiteral("0")}, tr("Tamaño real")},
             {{ctrl, QStringLiteral("+ −")}, tr("Acercar o alejar")},
         }},
        {tr("Buscar y reemplazar"),
         {
             {{intro}, tr("Ir al siguiente resultado")},
             {{mayus, intro}, tr("Ir al resultado anterior")},
             {{esc}, tr("Cerrar el buscador")},
         }},
    };
}
