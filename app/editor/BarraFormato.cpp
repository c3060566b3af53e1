/*
 * Turns each pick in a row of small controls into one formatting request to the text view. The
 * constructor builds the controls from the static tables and wires the menus and buttons to three
 * private methods, which set a property, toggle one or clear them. Those methods look the view up
 * through the controller at the moment of the click, so the row can outlive a view or be built
 * before there is one. The two colour selectors are handed the controller itself and do not pass
 * through these methods.
 */
#include "BarraFormato.h"

#include "editor/ControlEditor.h"
#include "editor/SelectorColor.h"
#include "texto/VistaGuion.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

// Opaque grey of white level 0.25 for every label and symbol of the bar.
const QString estiloBoton = QStringLiteral(
    "QToolButton { color: rgb(64, 64, 64); font-size: 12pt; border: none; padding: 2px 4px; }"
    "QToolButton:hover { background: rgba(0, 0, 0, 20); border-radius: 4px; }"
    "QToolButton::menu-indicator { image: none; }");

// The button is made without a parent; the layout of the bar adopts it when the constructor adds
// it to the row.
QToolButton *boton(const QString &nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QToolButton;
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setStyleSheet(estiloBoton);
    return b;
}

} // namespace

// Each value is a CSS font list: the family named in the menu comes first and the rest are
// fallbacks for a machine that lacks it.
QList<BarraFormato::Nombrado> BarraFormato::fuentes()
{
    return {
        {QStringLiteral("Courier New"), QStringLiteral("'Courier New', Courier, monospace")},
        {QStringLiteral("Helvetica"), QStringLiteral("Helvetica, Arial, sans-serif")},
        {QStringLiteral("Times New Roman"), QStringLiteral("'Times New Roman', Times, serif")},
        {QStringLiteral("Arial"), QStringLiteral("Arial, sans-serif")},
    };
}

// Bare numbers; the constructor adds the unit, so 12 is both shown and set as "12pt".
QList<int> BarraFormato::tamanos()
{
    return {9, 10, 11, 12, 14, 16, 18};
}

// The names go through tr() at each call, so a caller gets them in the language in use at that
// time.
QList<BarraFormato::Nombrado> BarraFormato::resaltados()
{
    return {
        {tr("Amarillo"), QStringLiteral("#ffff00")}, {tr("Verde"), QStringLiteral("#b6d7a8")},
        {tr("Azul"), QStringLiteral("#a4c2f4")},     {tr("Naranja"), QStringLiteral("#f9cb9c")},
        {tr("Rosa"), QStringLiteral("#f4b6c2")},     {tr("Morado"), QStringLiteral("#d9d2e9")},
        {tr("Celeste"), QStringLiteral("#cfe2f3")},  {tr("Gris"), QStringLiteral("#d9d9d9")},
    };
}

BarraFormato::BarraFormato(ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_control(&control)
{
    setObjectName(QStringLiteral("barraFormato"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);

    QToolButton *fuente = boton(QStringLiteral("fuente"), tr("Fuente…"), tr("Fuente"));
    fuente->setPopupMode(QToolButton::InstantPopup);
    auto *menuFuente = new QMenu(fuente);
    for (const Nombrado &f : fuentes()) {
        // The value is copied into the lambda because f refers into a temporary list that is gone
        // once the loop ends, long before a click.
        menuFuente->addAction(f.nombre, this, [this, valor = f.valor] {
            aplicar(QStringLiteral("font-family"), valor);
        });
    }
    fuente->setMenu(menuFuente);

    QToolButton *tamano = boton(QStringLiteral("tamano"), tr("Tamaño…"), tr("Tamaño de letra"));
    tamano->setPopupMode(QToolButton::InstantPopup);
    auto *menuTamano = new QMenu(tamano);
    for (int n : tamanos()) {
        // The label is the value set.
        const QString valor = QString::number(n) + QStringLiteral("pt");
        menuTamano->addAction(valor, this,
                              [this, valor] { aplicar(QStringLiteral("font-size"), valor); });
    }
    tamano->setMenu(menuTamano);

    auto *texto = new SelectorColor(control, QStringLiteral("color"));
    texto->setObjectName(QStringLiteral("colorTexto"));
    auto *resaltado = new SelectorColor(control, QStringLiteral("background-color"));
    resaltado->setObjectName(QStringLiteral("colorResaltado"));

    QToolButton *negrita = boton(QStringLiteral("negrita"), tr("N"), tr("Negrita"));
    // The font is copied, changed and set back, since font() gives no way to edit it in place.
    // Each of the three letters thus shows the effect it applies.
    QFont f = negrita->font();
    f.setBold(true);
    negrita->setFont(f);
    connect(negrita, &QToolButton::clicked, this,
            [this] { alternar(QStringLiteral("font-weight")); });
    QToolButton *cursiva = boton(QStringLiteral("cursiva"), tr("K"), tr("Cursiva"));
    f = cursiva->font();
    f.setItalic(true);
    cursiva->setFont(f);
    connect(cursiva, &QToolButton::clicked, this,
            [this] { alternar(QStringLiteral("font-style")); });
    QToolButton *subrayado = boton(QStringLiteral("subrayado"), tr("S"), tr("Subrayado"));
    f = subrayado->font();
    f.setUnderline(true);
    subrayado->setFont(f);
    connect(subrayado, &QToolButton::clicked, this,
            [this] { alternar(QStringLiteral("text-decoration")); });
    QToolButton *limpiar = boton(QStringLiteral("limpiar"), tr("Limpiar"), tr("Limpiar formato"));
    connect(limpiar, &QToolButton::clicked, this, &BarraFormato::limpiar);

    // The order of this list is the order on screen. Adding a widget to the row also gives it the
    // bar as parent, and with it an owner.
    for (QWidget *w : std::initializer_list<QWidget *> {fuente, tamano, texto, resaltado, negrita,
                                                        cursiva, subrayado, limpiar})
        fila->addWidget(w, 0, Qt::AlignVCenter);
}

// Two checks are needed: the guarded pointer turns null when the controller is destroyed, and a
// live controller may have no view. The optional value is handed on as it came.
void BarraFormato::aplicar(const QString &propiedad, const std::optional<QString> &valor)
{
    if (VistaGuion *vista = m_control ? m_control->vista.data() : nullptr)
        vista->aplicarFormato(propiedad, valor);
}

// Only the property is sent; whether the click turns it on or off is left to the view.
void BarraFormato::alternar(const QString &propiedad)
{
    if (VistaGuion *vista = m_control ? m_control->vista.data() : nullptr)
        vista->alternarFormato(propiedad);
}

void BarraFormato::limpiar()
{
    if (VistaGuion *vista = m_control ? m_control->vista.data() : nullptr)
        vista->limpiarFormato();
}
