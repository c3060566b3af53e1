// The sets pane of the project elements window: the locations of the scene headings, each with
// its number of scenes, renamed in every heading at once.

#include "VistaElementos.h"

#include "desglose/NombreVisible.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void secundarioSets(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

// The name field of a set in edit: Escape leaves the edit without closing the window.
class CampoSet : public QLineEdit
{
public:
    CampoSet(std::function<void()> salir, QWidget *padre = nullptr)
        : QLineEdit(padre)
        , m_salir(std::move(salir))
    { }

protected:
    // Escape is accepted here because an ignored key event passes on to the parent widgets, and a
    // QDialog rejects itself on Escape.
    void keyPressEvent(QKeyEvent *evento) override
    {
        if (evento->key() == Qt::Key_Escape) {
            evento->accept();
            // The callback redraws the pane, which detaches this very field and schedules its
            // deletion. The object outlives the call only because that deletion is deferred, so
            // nothing should touch it between here and the return.
            m_salir();
            return;
        }
        QLineEdit::keyPressEvent(evento);
    }

private:
    std::function<void()> m_salir;
};

} // namespace

void VistaElementos::construirSets(QWidget *panel)
{
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(10);
    auto *explicacion = new QLabel(
        tr("Salen de los encabezados de escena. Renombrar uno cambia cada encabezado que lo usa."));
    explicacion->setWordWrap(true);
    QFont pequena = explicacion->font();
    pequena.setPixelSize(10);
    explicacion->setFont(pequena);
    secundarioSets(explicacion);
    columna->addWidget(explicacion);

    m_sinSets = new QLabel(tr("Sin escenas todavía."));
    m_sinSets->setObjectName(QStringLiteral("sinSets"));
    m_sinSets->setAlignment(Qt::AlignCenter);
    secundarioSets(m_sinSets);
    columna->addWidget(m_sinSets, 1);

    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("listaSets"));
    desplazable->setWidgetResizable(true);
    m_listaSets = new QWidget;
    m_filasSets = new QVBoxLayout(m_listaSets);
    m_filasSets->setSpacing(2);
    // This stretch stays the last item of the layout: it pushes the rows to the top, and
    // refrescarSets() removes and inserts only in front of it.
    m_filasSets->addStretch();
    desplazable->setWidget(m_listaSets);
    columna->addWidget(desplazable, 1);
}

// Rebuilds the rows from the session's lines and takes nothing from the old widgets. A rename in
// progress survives because its set and its draft live in m_setEditando and m_setNombre.
// construirSets() must have run, as the label and the layout are used unchecked.
void VistaElementos::refrescarSets()
{
    if (!m_sesion)
        return;
    const QList<Desglose::Set> sets = Desglose::sets(m_sesion->renglones());
    m_sinSets->setVisible(sets.isEmpty());
    // QScrollArea puts its widget inside a viewport, so the scroll area is two parents up from
    // m_listaSets.
    m_listaSets->parentWidget()->parentWidget()->setVisible(!sets.isEmpty());

    // Stops at one item, the trailing stretch: with three rows the layout holds four items and
    // three are taken.
    while (m_filasSets->count() > 1) {
        QLayoutItem *elemento = m_filasSets->takeAt(0);
        if (QWidget *widget = elemento->widget()) {
            // The click that started this redraw may still be on its way through the old row.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete elemento;
    }

    const bool escribible = !soloLectura();
    int posicion = 0;
    for (const Desglose::Set &set : sets) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("set-") + set.nombre);
        auto *linea = new QHBoxLayout(fila);
        linea->setContentsMargins(4, 2, 4, 2);
        const QString nombre = set.nombre;
        // An empty optional equals no name, so without an edit each set gets a label. If the set
        // under edit is gone from the headings, no row matches and no field appears.
        if (m_setEditando == nombre) {
            auto *campo = new CampoSet([this] {
                m_setEditando.reset();
                refrescarSets();
            });
            campo->setObjectName(QStringLiteral("nombreSet"));
            campo->setText(m_setNombre);
            // textEdited fires for typing but not for setText(), so filling the field on a redraw
            // leaves the draft alone.
            connect(campo, &QLineEdit::textEdited, this,
                    [this](const QString &texto) { m_setNombre = texto; });
            connect(campo, &QLineEdit::returnPressed, this, [this, nombre] { renombrar(nombre); });
            linea->addWidget(campo, 1);
            campo->setFocus();
        } else {
            auto *etiqueta = new QLabel(NombreVisible::capitalizado(nombre));
            etiqueta->setObjectName(QStringLiteral("nombre"));
            linea->addWidget(etiqueta);
            // A read-only session gets no pencils; a field already open stays, and renombrar()
            // checks again before it writes.
            if (escribible) {
                auto *lapiz = new QToolButton;
                lapiz->setObjectName(QStringLiteral("renombrar"));
                lapiz->setAutoRaise(true);
                lapiz->setIcon(Iconos::icono(QStringLiteral("pencil"), this));
                lapiz->setToolTip(tr("Renombrar"));
                connect(lapiz, &QToolButton::clicked, this, [this, nombre] {
                    m_setEditando = nombre;
                    m_setNombre = nombre;
                    refrescarSets();
                });
                linea->addWidget(lapiz);
            }
            linea->addStretch(1);
        }
        auto *cuenta = new QLabel(QString::number(set.apariciones));
        cuenta->setObjectName(QStringLiteral("cuenta"));
        cuenta->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        secundarioSets(cuenta);
        linea->addWidget(cuenta);
        m_filasSets->insertWidget(posicion++, fila);
    }
}

void VistaElementos::renombrar(const QString &nombre)
{
    const QString nuevo = m_setNombre;
    // The edit ends before the session changes, so a redraw set off by that change already shows a
    // label. The redraw at the end closes the field also when the session is read-only and nothing
    // was renamed.
    m_setEditando.reset();
    if (m_sesion && !soloLectura()) {
        m_sesion->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &) {
            return Desglose::renombrarSet(nombre, nuevo, renglones);
        });
    }
    refrescarSets();
}
