#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>

class AccionesEditor;
class Corvalis;
class QLabel;
class QVBoxLayout;
class RenglonLista;
class SesionGuion;

// One item of the conversation's timeline: a message, the diagnosis, the analysis under way or
// the analysis that failed, with the record it shows.
struct ElementoLinea
{
    enum class Tipo { mensaje, diagnostico, analisis, fallo };

    // The item's identity: rows are kept by it, and search matches name it.
    QString clave;
    // The date it is ordered by, as the record writes it; "" when it has none.
    QString fecha;
    Tipo tipo;
    QJsonObject registro;

    bool operator==(const ElementoLinea &) const = default;
};

// The timeline of the consultant's reply record: its messages in order, then the diagnosis, then
// the analysis under way or else the failed one, stable-sorted by date compared as plain text (an
// undated item first). Empty without a record.
QList<ElementoLinea> linea(const Corvalis &cv);

// What the conversation shows of a loaded but empty record: a title and the prompts of the
// current mode, each starting its request and returning at once, and a hint. The prompts are off
// while a request is under way, and until the writer has consented or ticked the consent box.
class InicioCV : public QWidget
{
    Q_OBJECT

public:
    explicit InicioCV(Corvalis &cv, QWidget *padre = nullptr);

    // The prompts, top to bottom.
    const QList<RenglonLista *> &renglones() const { return m_renglones; }
    // The mode its title, prompts and hint are for.
    const QString &modo() const { return m_modo; }

    // Enables or disables the prompts as the consultant stands now.
    void habilitar();

private:
    QPointer<Corvalis> m_cv;
    QString m_modo;
    QList<RenglonLista *> m_renglones;
};

// The scrolling middle of the consultant panel: the loading line until a record arrives, the
// start prompts for an empty conversation, and otherwise one row per item of `linea`, then an
// invisible end anchor ("fin").
//
// Rows are kept while their key stays; a message's key holds its state, so an answer that
// finishes gets a row of its own. Changes of the record are gathered into one rebuild per turn of
// the event loop; a streamed piece touches only its pending row. It follows the newest item: to
// the end at once when shown and while an answer streams, animated when the number of messages
// changes; and it centres the current search match. A finished answer's text is built when its
// row comes near the visible part: until then the row is as tall as the text is reckoned to be.
class ConversacionCV : public QScrollArea
{
    Q_OBJECT

public:
    // The platform's default animation.
    static constexpr int duracionAnimacion = 350;

    ConversacionCV(Corvalis &cv, SesionGuion &sesion, AccionesEditor &acciones,
                   QWidget *padre = nullptr);
    ~ConversacionCV() override;

    // The failed request's text for an analysis of `alcance`.
    static QString pedido(const QJsonValue &alcance);

    // The row of `clave`, if the timeline has one.
    QWidget *fila(const QString &clave) const;
    // The keys of the rows, top to bottom.
    QStringList claves() const;
    QLabel *cargando() const { return m_cargando; }
    InicioCV *inicio() const { return m_inicio; }
    QWidget *fin() const { return m_fin; }

    // Where the search matches come from: one row key per occurrence. Until it is set there are
    // none, and moving through them scrolls nowhere.
    void usarCoincidencias(std::function<QStringList()> coincidencias);

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    friend class tst_ConversacionCV;

    // Asks for a rebuild in the next turn of the event loop; several asks make one.
    void programar();
    // The same for the diagnosis alone, when the script's lines change.
    void programarDiagnostico();
    void reconstruir();
    void reconstruirEncabezado();
    QWidget *nuevaFila(const ElementoLinea &elemento);
    void seguirVivos();
    void resaltar();

    // Lays the content out now, so that a scroll goes where the rows stand.
    void asentar();
    // Builds the texts of the rows in sight, and half a screen above and below. What is built
    // above the top moves the scroll by as much as it grew, so that what is in sight stays.
    void materializarVisibles();
    // Scrolls so that `destino` is in view: the least that shows it, or centred.
    void irA(QWidget *destino, bool centrado, bool animado);
    void irACoincidencia();

    QPointer<Corvalis> m_cv;
    QPointer<SesionGuion> m_sesion;
    QPointer<AccionesEditor> m_acciones;
    QWidget *m_contenido;
    QVBoxLayout *m_columna;
    QLabel *m_cargando;
    InicioCV *m_inicio = nullptr;
    QWidget *m_fin;
    // The rows by key, and their keys in the order they stand.
    QHash<QString, QWidget *> m_filas;
    QStringList m_orden;
    std::function<QStringList()> m_coincidencias;

    bool m_programado = false;
    bool m_diagnosticoProgramado = false;
    bool m_materializando = false;
    bool m_mostrado = false;
    qsizetype m_mensajes = -1;
    qsizetype m_largoVivo = 0;
    // The scroll in progress; a new one replaces it.
    QPointer<QObject> m_animacion;
};
