/*
 * Builds the dialog shown when a sprint ends. The constructor keeps a copy of the sprint, picks
 * the title and an optional closing note from it, and lays out the figures that datos derives from
 * it. Both buttons close the dialog and differ in what they first ask of EscrituraGuion: another
 * sprint, or just to close the card. Nothing on the card is refreshed after construction.
 */
#include "TarjetaSprint.h"

#include "escritura/EscrituraGuion.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Scales the label's own font, so the text keeps its proportion to the application font: a 10
// point font with escala 1.5 becomes 15 points.
QLabel *etiqueta(const QString &texto, qreal escala, bool negrita, QWidget *padre)
{
    auto *nueva = new QLabel(texto, padre);
    QFont letra = nueva->font();
    letra.setPointSizeF(letra.pointSizeF() * escala);
    letra.setBold(negrita);
    nueva->setFont(letra);
    return nueva;
}

} // namespace

// Gives the figures in display order; the constructor numbers its labels by that position. Exactly
// 1 takes the singular text, so 0 reads as plural. Minutes are whole and rounded down: 119 seconds
// give 1 and 59 give 0.
QList<TarjetaSprint::Dato> TarjetaSprint::datos(const Sprint &sprint)
{
    const qint64 escenas = sprint.escenas.size();
    return {
        {sprint.agregadas,
         sprint.agregadas == 1 ? tr("palabra agregada") : tr("palabras agregadas"),
         {}},
        {sprint.borradas,
         sprint.borradas == 1 ? tr("palabra borrada") : tr("palabras borradas"),
         {}},
        {escenas, escenas == 1 ? tr("escena tocada") : tr("escenas tocadas"), {}},
        {sprint.segundos / 60, tr("activos escribiendo"), tr("min")},
    };
}

TarjetaSprint::TarjetaSprint(EscrituraGuion &escritura, Sprint sprint, QWidget *padre)
    : QDialog(padre)
    , m_escritura(&escritura)
    , m_sprint(std::move(sprint))
{
    setWindowTitle(tr("Sprint de escritura"));
    setFixedWidth(460);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *titulo = etiqueta(m_sprint.cerrada ? tr("Se acabó el tiempo") : tr("Tu sprint terminó"),
                            1.25, true, this);
    titulo->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(titulo);
    auto *duracion = new QLabel(tr("sprint de %1 min").arg(m_sprint.minutos), this);
    duracion->setObjectName(QStringLiteral("duracion"));
    duracion->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(duracion);
    // The note needs both the flag and an end time, because terminadoEn is optional and is
    // dereferenced just below.
    if (m_sprint.cerrada && m_sprint.terminadoEn) {
        // The end time counts milliseconds since the epoch; QDateTime turns it into the user's
        // local clock time.
        const QTime hora = QDateTime::fromMSecsSinceEpoch(qint64(*m_sprint.terminadoEn)).time();
        auto *cerrada
            = new QLabel(tr("Terminó a las %1, mientras la página estaba cerrada. Esto es "
                            "lo que alcanzó a contar.")
                             .arg(QLocale().toString(hora, QLocale::ShortFormat)),
                         this);
        cerrada->setObjectName(QStringLiteral("cerrada"));
        cerrada->setWordWrap(true);
        cerrada->setForegroundRole(QPalette::PlaceholderText);
        columna->addWidget(cerrada);
    }

    auto *cifras = new QHBoxLayout;
    cifras->setSpacing(24);
    int indice = 0;
    for (const Dato &dato : datos(m_sprint)) {
        auto *cifra = new QVBoxLayout;
        cifra->setSpacing(2);
        QString numero = QLocale().toString(dato.numero);
        // Only the minutes carry a unit, so they read "25 min" while the counts stay bare numbers.
        if (!dato.unidad.isEmpty())
            numero += u' ' + dato.unidad;
        auto *valor = etiqueta(numero, 1.5, true, this);
        valor->setObjectName(QStringLiteral("numero%1").arg(indice));
        auto *texto = etiqueta(dato.texto, 0.85, false, this);
        texto->setObjectName(QStringLiteral("texto%1").arg(indice));
        texto->setForegroundRole(QPalette::PlaceholderText);
        cifra->addWidget(valor);
        cifra->addWidget(texto);
        cifra->addStretch();
        cifras->addLayout(cifra);
        ++indice;
    }
    cifras->addStretch();
    columna->addLayout(cifras);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *otro = new QPushButton(tr("Otro de %1 min").arg(m_sprint.minutos), this);
    otro->setObjectName(QStringLiteral("otro"));
    otro->setAutoDefault(false);
    // The QPointer is checked because EscrituraGuion can be destroyed while the card is open; the
    // card then just closes.
    connect(otro, &QPushButton::clicked, this, [this] {
        if (m_escritura)
            m_escritura->otro();
        accept();
    });
    auto *listo = new QPushButton(tr("Listo"), this);
    listo->setObjectName(QStringLiteral("listo"));
    listo->setDefault(true);
    connect(listo, &QPushButton::clicked, this, [this] {
        if (m_escritura)
            m_escritura->cerrarTarjeta();
        accept();
    });
    botones->addWidget(otro);
    botones->addWidget(listo);
    columna->addLayout(botones);
}
