/*
 * Asks for a sprint's length and sound setting and starts it through EscrituraGuion. The choice
 * lives in m_otra, m_minutos and the text field; the handlers change that state and call
 * actualizar, which derives what the widgets show. Showing the dialog reloads the stored
 * preferences, so an earlier cancelled choice is not carried over. The start button's label and
 * the start itself both get the minutes from elegidos, so they agree.
 */
#include "VistaInicioSprint.h"

#include "escritura/EscrituraGuion.h"
#include "escritura/Sprint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VistaInicioSprint::VistaInicioSprint(EscrituraGuion &escritura, QWidget *padre)
    : QDialog(padre)
    , m_escritura(&escritura)
{
    setWindowTitle(tr("Sprint de escritura"));
    setFixedWidth(420);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    auto *titulo = new QLabel(tr("Sprint de escritura"), this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    columna->addWidget(titulo);
    auto *minutos = new QLabel(tr("Minutos"), this);
    minutos->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(minutos);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(6);
    // The buttons are appended in the order of duraciones, and actualizar pairs the two by index,
    // so they must stay in step.
    for (const int duracion : Sprint::duraciones()) {
        auto *boton = new QPushButton(QString::number(duracion), this);
        boton->setObjectName(QStringLiteral("preset-") + QString::number(duracion));
        boton->setCheckable(true);
        boton->setAutoDefault(false);
        // A pressed preset stays pressed: only another choice releases it.
        connect(boton, &QPushButton::clicked, this, [this, duracion] {
            // Qt has already flipped the button when clicked arrives; actualizar presses it again.
            // setChecked does not emit clicked, so this cannot loop.
            m_otra = false;
            m_minutos = duracion;
            actualizar();
        });
        m_presets.append(boton);
        fila->addWidget(boton);
    }
    m_tuEliges = new QPushButton(tr("tú eliges"), this);
    m_tuEliges->setObjectName(QStringLiteral("tuEliges"));
    m_tuEliges->setCheckable(true);
    m_tuEliges->setAutoDefault(false);
    connect(m_tuEliges, &QPushButton::clicked, this, [this] {
        // m_minutos is left alone, so switching the free field off returns to the length held
        // before.
        m_otra = !m_otra;
        actualizar();
        if (m_otra)
            m_otraMinutos->setFocus();
    });
    fila->addWidget(m_tuEliges);
    fila->addStretch();
    columna->addLayout(fila);

    m_otraMinutos = new QLineEdit(this);
    m_otraMinutos->setObjectName(QStringLiteral("otraMinutos"));
    m_otraMinutos->setFixedWidth(180);
    m_otraMinutos->setPlaceholderText(tr("Elige de 1 a 240 min"));
    connect(m_otraMinutos, &QLineEdit::textChanged, this, &VistaInicioSprint::actualizar);
    columna->addWidget(m_otraMinutos);

    m_sonido = new QCheckBox(tr("Sonar al terminar"), this);
    m_sonido->setObjectName(QStringLiteral("sonido"));
    columna->addWidget(m_sonido);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_empezar = new QPushButton(this);
    m_empezar->setObjectName(QStringLiteral("empezar"));
    m_empezar->setDefault(true);
    connect(m_empezar, &QPushButton::clicked, this, &VistaInicioSprint::empezar);
    botones->addWidget(cancelar);
    botones->addWidget(m_empezar);
    columna->addLayout(botones);
    // Comes last because it touches widgets created above, m_empezar among them.
    actualizar();
}

void VistaInicioSprint::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_escritura)
        return;
    m_minutos = m_escritura->prefsMinutos();
    // A stored length outside the presets opens the free field with that number in it.
    m_otra = !Sprint::duraciones().contains(m_minutos);
    m_otraMinutos->setText(m_otra ? QString::number(m_minutos) : QString());
    m_sonido->setChecked(m_escritura->prefsSonido());
    // setText signals only when the text changes, so this call is still needed when it stays the
    // same.
    actualizar();
    if (m_otra)
        m_otraMinutos->setFocus();
}

// Empty when the free field is in use and minutosValidos rejects its text; a preset length is
// returned unchecked.
std::optional<int> VistaInicioSprint::elegidos() const
{
    if (m_otra)
        return Sprint::minutosValidos(m_otraMinutos->text());
    return m_minutos;
}

void VistaInicioSprint::actualizar()
{
    const QList<int> duraciones = Sprint::duraciones();
    for (qsizetype i = 0; i < m_presets.size(); ++i)
        m_presets.at(i)->setChecked(!m_otra && m_minutos == duraciones.at(i));
    m_tuEliges->setChecked(m_otra);
    m_otraMinutos->setVisible(m_otra);
    const std::optional<int> minutos = elegidos();
    // With rejected text the label falls back to m_minutos: if that is 25, the disabled button
    // reads "Empezar · 25 min".
    m_empezar->setText(tr("Empezar · %1 min").arg(minutos.value_or(m_minutos)));
    m_empezar->setEnabled(minutos.has_value());
}

void VistaInicioSprint::empezar()
{
    const std::optional<int> minutos = elegidos();
    if (!minutos)
        return;
    // If EscrituraGuion is gone no sprint starts, but the dialog still closes.
    if (m_escritura)
        m_escritura->empezar(*minutos, m_sonido->isChecked());
    accept();
}
