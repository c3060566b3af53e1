/*
 * Shows the notes that Nexvia holds about a finished translation: an introduction with the
 * language, then one bulleted row for each note. The constructor lays out the fixed frame once and
 * ends with a first refrescar(), which runs again at each notasTraduccionCambiadas and rebuilds
 * the rows from what the assistant says then. Closing goes the other way: the button and the
 * dialog's finished signal both report to the assistant that the notes were seen. The assistant is
 * held by a guarded pointer, so each use checks first that it still exists.
 */
#include "VistaNotasTraduccion.h"

#include "sesion/Nexvia.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

constexpr int altoMaximoLista = 320; // pt

QLabel *texto(const QString &contenido, QWidget *padre, const QString &nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    // Without this, QLabel guesses the format from the content: a note holding "<b>" would be
    // drawn as markup instead of showing those characters.
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(contenido);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

} // namespace

VistaNotasTraduccion::VistaNotasTraduccion(Nexvia &fa, QWidget *padre)
    : QDialog(padre)
    , m_fa(&fa)
{
    setObjectName(u"notasTraduccion"_s);
    setWindowTitle(tr("Notas de la traducción"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(480);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    QLabel *titulo = texto(tr("Notas de la traducción"), this, u"titulo"_s);
    QFont grande = font();
    grande.setPointSizeF(grande.pointSizeF() * 1.25);
    grande.setWeight(QFont::Bold);
    titulo->setFont(grande);
    columna->addWidget(titulo);

    m_introduccion = texto(QString(), this, u"introduccion"_s);
    QFont llamada = font();
    llamada.setPointSizeF(llamada.pointSizeF() * 0.95);
    m_introduccion->setFont(llamada);
    columna->addWidget(m_introduccion);

    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(u"lista"_s);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    desplazable->setMaximumHeight(altoMaximoLista);
    m_filas = new QWidget(desplazable);
    m_lista = new QVBoxLayout(m_filas);
    m_lista->setContentsMargins(0, 0, 0, 0);
    m_lista->setSpacing(6);
    // This stretch stays the last item of the list. refrescar() counts on it when it clears the
    // rows and inserts the new ones before it.
    m_lista->addStretch();
    desplazable->setWidget(m_filas);
    columna->addWidget(desplazable);

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *entendido = new QPushButton(tr("Entendido"), this);
    entendido->setObjectName(u"entendido"_s);
    entendido->setDefault(true);
    // The button does not close the sheet itself: it only reports the notes as seen.
    connect(entendido, &QPushButton::clicked, this, [this] {
        if (m_fa)
            m_fa->notasVistas();
    });
    fila->addWidget(entendido);
    columna->addLayout(fila);

    // Closed by any means, the notes were seen; once they are gone, a second call does nothing.
    connect(this, &QDialog::finished, this, [this] {
        if (m_fa)
            m_fa->notasVistas();
    });
    connect(&fa, &Nexvia::notasTraduccionCambiadas, this, &VistaNotasTraduccion::refrescar);
    refrescar();
}

QStringList VistaNotasTraduccion::notas() const
{
    if (!m_fa || !m_fa->notasTraduccion())
        return {};
    const QJsonValue valor = m_fa->notasTraduccion()->value(u"notas");
    if (!valor.isArray())
        return {};
    QStringList lista;
    for (const QJsonValue &nota : valor.toArray()) {
        // One entry that is not text discards the whole list: ["a", 3] gives no notes, not just
        // "a".
        if (!nota.isString())
            return {};
        lista.append(nota.toString());
    }
    return lista;
}

void VistaNotasTraduccion::refrescar()
{
    // Once the notes are gone the sheet is closing: it keeps what it showed.
    if (!m_fa || !m_fa->notasTraduccion())
        return;
    // A language that is not text leaves its place in the sentence empty; the notes are still
    // listed.
    const QJsonValue idioma = m_fa->notasTraduccion()->value(u"idioma");
    m_introduccion->setText(tr("Nexvia tradujo este guion al %1. Esto conviene que lo sepas:")
                                .arg(idioma.isString() ? idioma.toString() : QString()));

    // Stops at one item, the stretch: with three notes the count is 4 and three items are taken
    // from the front. takeAt() hands over only the layout item, so its widget has to be deleted
    // apart.
    while (m_lista->count() > 1) {
        QLayoutItem *item = m_lista->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QStringList lista = notas();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        auto *nota = new QWidget(m_filas);
        nota->setObjectName(u"nota"_s);
        auto *fila = new QHBoxLayout(nota);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(6);
        fila->addWidget(texto(u"•"_s, nota, u"vineta"_s), 0, Qt::AlignTop);
        fila->addWidget(texto(lista.at(i), nota, u"texto"_s), 1);
        m_lista->insertWidget(int(i), nota);
    }
    // As high as the notes, up to the list's limit; past it the list scrolls.
    auto *desplazable = findChild<QScrollArea *>(u"lista"_s);
    // The labels wrap, so their height depends on the width they really get: the sheet's 480 less
    // its two side margins of 20 and the scroll bar, which is always shown. A bar of 15 leaves
    // 425.
    const int ancho = width() - 40 - desplazable->verticalScrollBar()->sizeHint().width();
    int alto = m_lista->hasHeightForWidth() ? m_lista->heightForWidth(ancho) : -1;
    if (alto < 0)
        alto = m_filas->sizeHint().height();
    // Notes 150 high give a minimum of 150. Notes 900 high give 320, which is also the maximum, so
    // the list stays at that height and scrolls.
    desplazable->setMinimumHeight(std::min(alto, altoMaximoLista));
    adjustSize();
}
