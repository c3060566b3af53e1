/*
 * Builds the form that edits a private copy of the focus-mode options. The constructor stacks the
 * controls in one column and sets each one's state from the copy before connecting it, so filling
 * the form emits nothing. From then on a toggle stores its value in the copy first and emits
 * `prefsCambiadas` second, so a listener that calls `prefs()` reads the new state. Nothing updates
 * the controls from outside after construction.
 */
#include "OpcionesEnfoque.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct Opcion
{
    const char *texto;
    const char *valor;
};

// `valor` must stay one of the strings the `PrefsEnfoque` constructor accepts, or the choice would
// be dropped when the options are read back. The macro only marks `texto` for translation; `tr`
// looks it up when the form is built.
const Opcion opcionesAtenuar[] = {
    {QT_TRANSLATE_NOOP("OpcionesEnfoque", "Todo menos la escena donde escribes"), "escena"},
    {QT_TRANSLATE_NOOP("OpcionesEnfoque", "Todo menos el renglón donde escribes"), "renglon"},
    {QT_TRANSLATE_NOOP("OpcionesEnfoque", "No atenuar nada"), "nada"},
};

QLabel *texto(const QString &contenido, const char *nombre)
{
    auto *etiqueta = new QLabel(contenido);
    etiqueta->setObjectName(QString::fromLatin1(nombre));
    etiqueta->setWordWrap(true);
    return etiqueta;
}

} // namespace

OpcionesEnfoque::OpcionesEnfoque(const PrefsEnfoque &prefs, QWidget *padre)
    : QWidget(padre)
    , m_prefs(prefs)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);

    columna->addWidget(texto(tr("Atenuar lo demás"), "rotuloAtenuar"));
    auto *grupo = new QButtonGroup(this);
    for (const Opcion &opcion : opcionesAtenuar) {
        auto *boton = new QRadioButton(tr(opcion.texto));
        const QString valor = QString::fromLatin1(opcion.valor);
        boton->setObjectName(QStringLiteral("atenuar_") + valor);
        boton->setChecked(m_prefs.atenuar == valor);
        grupo->addButton(boton);
        columna->addWidget(boton);
        // One change of choice toggles two buttons, the one released and the one taken. Only the
        // one taken writes, so going from "escena" to "nada" gives a single signal.
        connect(boton, &QRadioButton::toggled, this, [this, valor](bool elegido) {
            if (!elegido)
                return;
            m_prefs.atenuar = valor;
            Q_EMIT prefsCambiadas();
        });
    }

    columna->addWidget(interruptor(tr("Mantener a media pantalla el renglón donde escribes"),
                                   "renglonCentrado", &PrefsEnfoque::renglonCentrado));

    auto *sprint = new QVBoxLayout;
    sprint->setSpacing(2);
    sprint->addWidget(
        interruptor(tr("Mostrar el sprint"), "mostrarSprint", &PrefsEnfoque::mostrarSprint));
    QLabel *explicacion = texto(tr("Como un círculo pequeño en una esquina. Aunque no lo veas, "
                                   "sigue contando, y al terminar te avisa."),
                                "explicacionSprint");
    QFont pequena = explicacion->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    explicacion->setFont(pequena);
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    sprint->addWidget(explicacion);
    // The widgets in `sprint` have no parent until this call, which hands them to the form along
    // with the layout.
    columna->addLayout(sprint);

    QLabel *ocultar = texto(tr("Ocultar mientras escribes"), "rotuloOcultar");
    QFont negrita = ocultar->font();
    negrita.setBold(true);
    ocultar->setFont(negrita);
    columna->addWidget(ocultar);
    columna->addWidget(interruptor(tr("Notas y sugerencias al margen"), "ocultarNotas",
                                   &PrefsEnfoque::ocultarNotas));
    columna->addWidget(interruptor(tr("Marcas de ortografía"), "ocultarOrtografia",
                                   &PrefsEnfoque::ocultarOrtografia));
}

// The member pointer says which Boolean option the box shows and writes. The box is returned
// without a parent, so the caller has to add it to a layout.
QCheckBox *OpcionesEnfoque::interruptor(const QString &texto, const char *nombre,
                                        bool PrefsEnfoque::*campo)
{
    auto *caja = new QCheckBox(texto);
    caja->setObjectName(QString::fromLatin1(nombre));
    caja->setChecked(m_prefs.*campo);
    connect(caja, &QCheckBox::toggled, this, [this, campo](bool marcado) {
        m_prefs.*campo = marcado;
        Q_EMIT prefsCambiadas();
    });
    return caja;
}
