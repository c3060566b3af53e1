// The title page editor's layout: the header with its buttons, the format bar and the page
// preview with its print-limit frame and overflow warning. Sizes are points of the page, one
// device-independent pixel each.

#include "EditorPortada.h"

#include "impresion/LectorPortada.h"
#include "impresion/Portada.h"
#include "plataforma/ColorCss.h"
#include "plataforma/Marca.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Brightness runs from 0 (black) to 1 (white), the range fromRgbF accepts. The bars use 0.9 for
// symbols and text over dark backgrounds.
QColor gris(qreal brillo)
{
    return QColor::fromRgbF(brillo, brillo, brillo);
}

// The colour is taken by value, so changing its alpha here leaves the caller's colour as it was.
// The opacity also runs from 0 to 1.
QColor conOpacidad(QColor color, qreal opacidad)
{
    color.setAlphaF(opacidad);
    return color;
}

// Starts from a default QFont, so the family is the application's own. The size is set in pixels,
// not points, so it keeps to the same device-independent units as the rest of the layout whatever
// the screen's density.
QFont letraDeSistema(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont letra;
    letra.setPixelSize(pixeles);
    letra.setWeight(peso);
    return letra;
}

// The symbols of the format bar, drawn here in the colour they show in.
QPixmap simbolo(const QString &nombre, const QColor &color)
{
    // The bitmap is 56 × 48 real pixels with a ratio of 2, so the painter below works in 28 × 24
    // logical units and the symbol stays sharp on dense screens. The ratio has to be set before
    // the painter opens.
    QPixmap imagen(QSize(28, 24) * 2);
    imagen.setDevicePixelRatio(2);
    // A new pixmap holds undefined pixels; without this fill they would show around the strokes.
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF caja(0, 0, 28, 24);
    const auto letra = [&](const QString &texto, bool negrita, bool cursiva, bool subrayada) {
        QFont f = letraDeSistema(14, negrita ? QFont::Bold : QFont::Normal);
        f.setFamily(QStringLiteral("Times New Roman"));
        f.setItalic(cursiva);
        f.setUnderline(subrayada);
        pintor.setFont(f);
        pintor.drawText(caja, Qt::AlignCenter, texto);
    };
    const auto renglones = [&](Qt::Alignment alineacion) {
        // Four strokes of uneven width stand for lines of text, laid between x = 7 and x = 21. The
        // 10-wide stroke runs from 7 to 17 when left aligned, from 9 to 19 when centred and from
        // 11 to 21 when right aligned.
        const qreal anchos[] = {14, 10, 14, 8};
        for (int i = 0; i < 4; ++i) {
            const qreal ancho = anchos[i];
            qreal x = 7;
            if (alineacion == Qt::AlignHCenter)
                x = 14 - ancho / 2;
            else if (alineacion == Qt::AlignRight)
                x = 21 - ancho;
            // The strokes lie at 7, 10.5, 14 and 17.5, within the 24 units of height.
            const qreal y = 7 + i * 3.5;
            pintor.drawLine(QPointF(x, y), QPointF(x + ancho, y));
        }
    };
    // The names are plain keys of this chain. One that matches no branch gives a fully transparent
    // image rather than an error, so a misspelt name shows as an empty button.
    if (nombre == u"bold")
        letra(QStringLiteral("B"), true, false, false);
    else if (nombre == u"italic")
        letra(QStringLiteral("I"), false, true, false);
    else if (nombre == u"underline")
        letra(QStringLiteral("U"), false, false, true);
    else if (nombre == u"text.alignleft")
        renglones(Qt::AlignLeft);
    else if (nombre == u"text.aligncenter")
        renglones(Qt::AlignHCenter);
    else if (nombre == u"text.alignright")
        renglones(Qt::AlignRight);
    else if (nombre == u"textformat")
        letra(QStringLiteral("Aa"), false, false, false);
    else if (nombre == u"paintbrush.pointed") {
        letra(QStringLiteral("A"), false, false, false);
        pintor.drawLine(QPointF(8, 21), QPointF(20, 21));
    } else if (nombre == u"highlighter") {
        QPainterPath punta;
        punta.moveTo(10, 18);
        punta.lineTo(17, 5);
        punta.lineTo(21, 7);
        punta.lineTo(14, 20);
        punta.closeSubpath();
        pintor.drawPath(punta);
        pintor.drawLine(QPointF(7, 21), QPointF(12, 21));
    } else if (nombre == u"circle.fill") {
        // The pen is still active, so the disc gets its outline in the same colour and ends up
        // about 6.75 in radius instead of 6.
        pintor.setBrush(color);
        pintor.drawEllipse(QPointF(14, 12), 6, 6);
    }
    return imagen;
}

// Qt picks the On pixmap while a button is checked, so a toggle turns amber without further code.
// The menu buttons are not checkable and stay grey.
QIcon icono(const QString &nombre)
{
    QIcon resultado;
    resultado.addPixmap(simbolo(nombre, gris(0.9)), QIcon::Normal, QIcon::Off);
    resultado.addPixmap(simbolo(nombre, Marca::ambar()), QIcon::Normal, QIcon::On);
    return resultado;
}

// A colour swatch for a menu entry. It goes through the same hex reader as the command that
// applies the colour, so the swatch and the applied colour agree.
QIcon circulo(const QString &hex)
{
    return QIcon(simbolo(QStringLiteral("circle.fill"), LectorPortada::colorHex(hex)));
}

// The 1 × 18 line sits inside a wrapper because the 4-pixel gaps at its sides come from the
// wrapper's layout margins. The wrapper has no parent yet; the layout it is added to gives it one.
QWidget *separador()
{
    auto *linea = new QWidget;
    linea->setFixedSize(1, 18);
    linea->setStyleSheet(
        QStringLiteral("background: %1;").arg(colorCss(conOpacidad(gris(0.9), 0.3))));
    auto *envoltura = new QWidget;
    auto *fila = new QHBoxLayout(envoltura);
    fila->setContentsMargins(4, 0, 4, 0);
    fila->addWidget(linea);
    return envoltura;
}

// Meant for the whole bar: a style sheet set on a parent also reaches its child tool buttons.
// Hiding the menu indicator leaves the full width of the font and size buttons to their text. The
// checked background is amber at 28 % opacity, so the amber symbol still stands out on it.
QString estiloBotonBarra()
{
    return QStringLiteral("QToolButton { border: none; border-radius: 5px; color: %1;"
                          " background: transparent; padding: 0 2px; }"
                          "QToolButton:checked { background: %2; }"
                          "QToolButton::menu-indicator { image: none; width: 0; }")
        .arg(colorCss(gris(0.9)), colorCss(conOpacidad(Marca::ambar(), 0.28)));
}

// The page preview: white, the dashed frame just outside the text area and its label.
class HojaPortada : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.fillRect(rect(), Qt::white);
        QPen marco(QColor::fromRgbF(0.851, 0.467, 0.024, 0.45), 1, Qt::CustomDashLine, Qt::FlatCap,
                   Qt::MiterJoin);
        // Dash lengths count in pen widths. With a pen 1 wide, this gives 3 units drawn and 3
        // empty.
        marco.setDashPattern({3, 3});
        marco.setMiterLimit(10);
        pintor.setPen(marco);
        // A 1-point line inside the 434 × 650 rectangle at (89, 71), half a point in.
        pintor.drawRect(QRectF(89.5, 71.5, 433, 649));
    }
};

} // namespace

// Builds the three blocks from top to bottom and then calls refrescar. That call must stay last:
// it uses controls that cabecera, barraFormato and hoja create, and it only checks for one of them
// before touching the rest.
void EditorPortada::construir()
{
    // Child widgets inherit this palette unless they set their own, as the format bar and the page
    // preview do.
    QPalette oscura = palette();
    oscura.setColor(QPalette::Window, QColor::fromRgbF(0.247, 0.247, 0.275));
    oscura.setColor(QPalette::WindowText, gris(0.9));
    oscura.setColor(QPalette::ButtonText, gris(0.9));
    setPalette(oscura);
    setAutoFillBackground(true);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(cabecera());
    columna->addWidget(barraFormato());

    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazable"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // The content widget follows the viewport's width, which is what lets the sheet and the hint
    // below it stay centred when the window is resized.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content leave their background unpainted so that the editor's dark
    // colour shows through behind the sheet.
    desplazable->viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget;
    contenido->setAutoFillBackground(false);
    auto *pila = new QVBoxLayout(contenido);
    pila->setContentsMargins(0, 32, 0, 32);
    pila->setSpacing(12);
    pila->addWidget(hoja(), 0, Qt::AlignHCenter);
    // The shortcuts are written as the platform shows them, for example Ctrl+B or ⌘B, so they are
    // filled in here and stay out of the translated text.
    auto *pista = new QLabel(
        tr("↩ baja un renglón · ⌫ quita un renglón vacío · %1 %2 %3")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText),
                 QKeySequence(Qt::CTRL | Qt::Key_I).toString(QKeySequence::NativeText),
                 QKeySequence(Qt::CTRL | Qt::Key_U).toString(QKeySequence::NativeText)));
    pista->setObjectName(QStringLiteral("pista"));
    pista->setFont(letraDeSistema(11));
    pista->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(gris(0.7))));
    pila->addWidget(pista, 0, Qt::AlignHCenter);
    // Takes up the height left over in a tall window; without it the layout would spread that
    // space around the sheet and the hint.
    pila->addStretch();
    desplazable->setWidget(contenido);
    columna->addWidget(desplazable, 1);
    refrescar();
}

// The widgets here are made without a parent; adding them to the row gives them to the header, and
// the header itself is adopted by the column in construir.
QWidget *EditorPortada::cabecera()
{
    auto *cabecera = new QWidget;
    cabecera->setObjectName(QStringLiteral("cabecera"));
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(18, 10, 18, 10);
    fila->setSpacing(12);

    auto *titulo = new QLabel(tr("Editando portada"));
    titulo->setFont(letraDeSistema(13, QFont::Medium));
    titulo->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(gris(0.85))));
    fila->addWidget(titulo);
    fila->addStretch();

    const QString llano = QStringLiteral("QPushButton { border: none; background: transparent;"
                                         " color: %1; }")
                              .arg(colorCss(gris(0.75)));
    auto *porDefecto = new QPushButton(tr("Insertar valores por defecto"));
    porDefecto->setObjectName(QStringLiteral("porDefecto"));
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Without a focus policy a click leaves the keyboard focus where it is, so the text view keeps
    // its caret while a button is pressed.
    for (QPushButton *boton : {porDefecto, cancelar}) {
        boton->setFont(letraDeSistema(12));
        boton->setStyleSheet(llano);
        boton->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(boton);
    }
    connect(porDefecto, &QPushButton::clicked, this, &EditorPortada::insertarPorDefecto);
    connect(cancelar, &QPushButton::clicked, this, &EditorPortada::cancelar);

    // Kept as a member, unlike the other two buttons, because refrescar disables it while a save
    // is running. The disabled rule in its style sheet shows that state as amber at half opacity.
    m_listo = new QPushButton(tr("Listo"));
    m_listo->setObjectName(QStringLiteral("listo"));
    m_listo->setFont(letraDeSistema(12, QFont::DemiBold));
    m_listo->setFocusPolicy(Qt::NoFocus);
    m_listo->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 12px;"
                                          " padding: 6px 16px; color: %1; background: %2; }"
                                          "QPushButton:disabled { background: %3; }")
                               .arg(colorCss(gris(0.06)), colorCss(Marca::ambar()),
                                    colorCss(conOpacidad(Marca::ambar(), 0.5))));
    connect(m_listo, &QPushButton::clicked, this, &EditorPortada::guardar);
    fila->addWidget(m_listo);
    return cabecera;
}

// Two local helpers make the buttons: one for those that open a menu, one for those that toggle.
// Each action calls one of the editor's commands, and refrescar carries the resulting state back
// to the controls, so a new button that shows state needs both a command here and a line there.
QWidget *EditorPortada::barraFormato()
{
    auto *barra = new QWidget;
    barra->setObjectName(QStringLiteral("barraFormato"));
    QPalette fondo = barra->palette();
    fondo.setColor(QPalette::Window, QColor::fromRgbF(0.153, 0.153, 0.165));
    barra->setPalette(fondo);
    barra->setAutoFillBackground(true);
    barra->setFont(letraDeSistema(12));
    barra->setStyleSheet(estiloBotonBarra());
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(14, 5, 14, 5);
    fila->setSpacing(4);

    const auto menu = [this](const char *nombre, const QString &ayuda) {
        auto *boton = new QToolButton;
        boton->setObjectName(QLatin1String(nombre));
        boton->setToolTip(ayuda);
        boton->setPopupMode(QToolButton::InstantPopup);
        boton->setFocusPolicy(Qt::NoFocus);
        // QToolButton does not take ownership of its menu, so the button is also made its parent
        // and the two are destroyed together.
        boton->setMenu(new QMenu(boton));
        // Back to the text once an entry is chosen or the menu is dismissed.
        connect(boton->menu(), &QMenu::aboutToHide, this, [this] {
            // aboutToHide is emitted while the menu is still open. The zero timer moves the focus
            // change to a later turn of the event loop, when the menu no longer holds the input.
            // The view is checked then, not now, because the guarded pointer may be null before
            // the view stands or after it is gone.
            QTimer::singleShot(0, this, [this] {
                if (m_vista)
                    m_vista->setFocus();
            });
        });
        return boton;
    };
    const auto conmutador = [this](const char *nombre, const QString &simbolo, const QString &ayuda,
                                   std::function<void()> accion) {
        auto *boton = new QToolButton;
        boton->setObjectName(QLatin1String(nombre));
        boton->setToolTip(ayuda);
        boton->setIcon(icono(simbolo));
        boton->setIconSize(QSize(28, 24));
        boton->setFixedSize(28, 24);
        boton->setCheckable(true);
        boton->setFocusPolicy(Qt::NoFocus);
        // The button shows what the text holds, not its own toggling.
        connect(boton, &QToolButton::clicked, this, [this, accion] {
            // Qt has already flipped the checked state when clicked arrives. Pressing the centre
            // button on a paragraph that is already centred has therefore unchecked it, and
            // refrescar checks it again from m_actual.
            accion();
            refrescar();
        });
        return boton;
    };
    // The text must hold a %1, which receives the shortcut. It is only shown in the tooltip;
    // nothing here binds the key.
    const auto atajo = [](const QString &texto, QKeyCombination tecla) {
        return texto.arg(QKeySequence(tecla).toString(QKeySequence::NativeText));
    };

    m_fuente = menu("fuente", tr("Fuente"));
    m_fuente->setFixedWidth(118);
    // This adds to the bar's style sheet and does not replace it, so the border, colour and
    // padding rules still hold for this button.
    m_fuente->setStyleSheet(QStringLiteral("QToolButton { text-align: left; }"));
    m_menuFuente = m_fuente->menu();
    // The entry shows the font's name but carries its family as data. refrescar compares that data
    // with m_actual.familia to place the check mark, so the two must use the same spelling.
    for (const Portada::FilaFuente &fila : Portada::fuentes()) {
        QAction *entrada = m_menuFuente->addAction(fila.nombre);
        entrada->setCheckable(true);
        entrada->setData(fila.familia);
        const QString familia = fila.familia;
        connect(entrada, &QAction::triggered, this,
                [this, familia] { cambiarFuente(familia, std::nullopt); });
    }
    m_tamano = menu("tamano", tr("Tamaño"));
    m_tamano->setFixedWidth(44);
    m_menuTamano = m_tamano->menu();
    // The size is stored unrounded as data, while the label drops any fraction through int.
    for (const qreal tamano : Portada::tamanos()) {
        QAction *entrada = m_menuTamano->addAction(tr("%1 pt").arg(int(tamano)));
        entrada->setCheckable(true);
        entrada->setData(tamano);
        connect(entrada, &QAction::triggered, this,
                [this, tamano] { cambiarFuente(std::nullopt, tamano); });
    }
    m_negrita = conmutador("negrita", QStringLiteral("bold"),
                           atajo(tr("Negrita (%1)"), Qt::CTRL | Qt::Key_B),
                           [this] { rasgo(Rasgo::negrita); });
    m_cursiva = conmutador("cursiva", QStringLiteral("italic"),
                           atajo(tr("Cursiva (%1)"), Qt::CTRL | Qt::Key_I),
                           [this] { rasgo(Rasgo::cursiva); });
    m_subrayado
        = conmutador("subrayado", QStringLiteral("underline"),
                     atajo(tr("Subrayado (%1)"), Qt::CTRL | Qt::Key_U), [this] { subrayar(); });

    QToolButton *color = menu("color", tr("Color del texto"));
    color->setIcon(icono(QStringLiteral("paintbrush.pointed")));
    color->setIconSize(QSize(28, 24));
    // The hex code itself is the entry's label, beside its swatch. These entries are not
    // checkable, so the menu does not mark the colour in use. The code is captured by value
    // because the handler runs long after the loop has ended.
    for (const QString &hex : colores()) {
        QAction *entrada = color->menu()->addAction(circulo(hex), hex);
        connect(entrada, &QAction::triggered, this, [this, hex] {
            aplicar(QTextFormat::ForegroundBrush, LectorPortada::colorHex(hex));
        });
    }
    QToolButton *resaltado = menu("resaltado", tr("Resaltar (marcatextos)"));
    resaltado->setIcon(icono(QStringLiteral("highlighter")));
    resaltado->setIconSize(QSize(28, 24));
    // An empty optional means removing the highlight, so this entry stands apart from the list of
    // colours.
    connect(resaltado->menu()->addAction(tr("Sin resaltado")), &QAction::triggered, this,
            [this] { aplicar(QTextFormat::BackgroundBrush, std::nullopt); });
    for (const QString &hex : resaltados()) {
        QAction *entrada = resaltado->menu()->addAction(circulo(hex), hex);
        connect(entrada, &QAction::triggered, this, [this, hex] {
            aplicar(QTextFormat::BackgroundBrush, LectorPortada::colorHex(hex));
        });
    }

    m_izquierda = conmutador("izquierda", QStringLiteral("text.alignleft"),
                             tr("Alinear a la izquierda"), [this] { alinear(Qt::AlignLeft); });
    m_centro = conmutador("centro", QStringLiteral("text.aligncenter"), tr("Centrar"),
                          [this] { alinear(Qt::AlignHCenter); });
    m_derecha = conmutador("derecha", QStringLiteral("text.alignright"), tr("Alinear a la derecha"),
                           [this] { alinear(Qt::AlignRight); });
    // This button has no state to show, but the helper makes it checkable like the others, so a
    // click leaves it checked until refrescar clears it.
    QToolButton *limpieza = conmutador("limpiar", QStringLiteral("textformat"),
                                       tr("Limpiar formato"), [this] { limpiar(); });

    // The order of this list is the order on screen, from left to right. Adding each widget to the
    // row also makes it a child of the bar.
    for (QWidget *item : std::initializer_list<QWidget *> {
             m_fuente, m_tamano, separador(), m_negrita, m_cursiva, m_subrayado, color, resaltado,
             separador(), m_izquierda, m_centro, m_derecha, separador(), limpieza})
        fila->addWidget(item);
    fila->addStretch();
    return barra;
}

// The label and the warning are children of the sheet placed by hand, not by a layout, so they
// need explicit sizes and positions and do not move by themselves if the sheet's measures change.
QWidget *EditorPortada::hoja()
{
    m_hoja = new HojaPortada;
    m_hoja->setObjectName(QStringLiteral("hoja"));
    m_hoja->setFixedSize(int(Portada::anchoHoja), int(Portada::altoHoja));
    // The page is printed paper: light whatever the editor around it is.
    m_hoja->setPalette(QPalette(Qt::white));
    // The sheet takes ownership of the effect. The shadow falls 8 pixels downwards and is blurred
    // over a radius of 20.
    auto *sombra = new QGraphicsDropShadowEffect(m_hoja);
    sombra->setColor(QColor::fromRgbF(0, 0, 0, 0.35));
    sombra->setBlurRadius(20);
    sombra->setOffset(0, 8);
    m_hoja->setGraphicsEffect(sombra);

    auto *limite = new QLabel(tr("Límite de impresión"), m_hoja);
    limite->setObjectName(QStringLiteral("limite"));
    limite->setFont(letraDeSistema(10));
    limite->setStyleSheet(
        QStringLiteral("color: %1;").arg(colorCss(QColor::fromRgbF(0.851, 0.467, 0.024, 0.8))));
    limite->adjustSize();
    // The label starts 20 above the top of the text area, which keeps it outside the space where
    // text is typed.
    limite->move(int(Portada::areaTexto.x()), int(Portada::areaTexto.y()) - 20);
    // Clicks pass through the label to the sheet beneath it; the warning below is set up the same
    // way.
    limite->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_aviso = new QLabel(tr("Parte de la portada no cabe y no saldrá en el PDF."), m_hoja);
    m_aviso->setObjectName(QStringLiteral("desborde"));
    m_aviso->setFont(letraDeSistema(12, QFont::DemiBold));
    m_aviso->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(QColor(Qt::red))));
    m_aviso->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A strip as wide as the sheet and 20 high that begins 40 above the bottom edge, so the
    // centred text lies in the middle of the sheet.
    m_aviso->setGeometry(0, int(Portada::altoHoja) - 40, int(Portada::anchoHoja), 20);
    m_aviso->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts hidden explicitly; from then on refrescar alone decides in this layout, from
    // m_desborda, whether it shows.
    m_aviso->hide();
    return m_hoja;
}

// Copies the state to the controls and never the other way. setChecked emits toggled but not
// clicked or triggered, which are the signals the commands hang on, so refreshing cannot set off a
// command or call itself again.
void EditorPortada::refrescar()
{
    // A change of state may arrive before construir has run. The font button stands for the whole
    // set of controls here.
    if (!m_fuente)
        return;
    m_fuente->setText(m_actual.familia);
    for (QAction *entrada : m_menuFuente->actions())
        entrada->setChecked(entrada->data().toString() == m_actual.familia);
    m_tamano->setText(tr("%1 pt").arg(qint64(m_actual.tamano)));
    // The comparison is exact. A size that is not in the menu, such as 13 when only 12 and 14 are
    // offered, leaves each entry unchecked while the button still shows it.
    for (QAction *entrada : m_menuTamano->actions())
        entrada->setChecked(entrada->data().toReal() == m_actual.tamano);
    m_negrita->setChecked(m_actual.negrita);
    m_cursiva->setChecked(m_actual.cursiva);
    m_subrayado->setChecked(m_actual.subrayado);
    // The alignment is compared as a whole value, so it must carry the horizontal flag alone;
    // combined with a vertical flag it would light none of the three buttons.
    m_izquierda->setChecked(m_actual.alineacion == Qt::AlignLeft);
    m_centro->setChecked(m_actual.alineacion == Qt::AlignHCenter);
    m_derecha->setChecked(m_actual.alineacion == Qt::AlignRight);
    // This button is not a member, so it is looked up by the object name given in barraFormato.
    // The result is used unchecked: renaming it there means renaming it here.
    findChild<QToolButton *>(QStringLiteral("limpiar"))->setChecked(false);
    m_aviso->setVisible(m_desborda);
    m_listo->setEnabled(!m_guardando);
}
