#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AccionesEditor;
class AnfitrionHojas;
class QAction;
class Corvalis;
class QLabel;
class QTextBrowser;
class QVBoxLayout;
class SesionGuion;

// The consultant's side panel of an editor window: a 400-point white column of the header, the
// search bar, the season card, the conversation, the changed-scenes card and the compose box,
// with the conversation archive laid over it below the header, and the memories and project
// sheets over the window. It keeps no state of its own: what it shows lives in `Corvalis`, and
// which of its lists and sheets show in the window's actions (`ControlCorvalis`), which it and
// its views follow and set. The editor window makes one while the consultant's panel shows.
//
// Every link clicked inside it goes to `enlace`, and nothing in it ever opens a link by itself:
// texts hand their clicks over with `enlazar`.
class PanelCorvalis : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ancho = 400;
    // Where the archive hangs over the column.
    static constexpr int margenArchivo = 8;
    static constexpr int altoEncabezado = 46;

    PanelCorvalis(Corvalis &cv, SesionGuion &sesion, AccionesEditor &acciones,
                  QWidget *padre = nullptr);
    ~PanelCorvalis() override;

    Corvalis *cv() const;
    SesionGuion *sesion() const;

    // The slots of the column, top to bottom, and the archive's over it; each view fills its own
    // (a view that is not there yet leaves its slot empty).
    QWidget *encabezado() const { return m_encabezado; }
    QWidget *buscar() const { return m_buscar; }
    QWidget *temporada() const { return m_temporada; }
    QWidget *conversacion() const { return m_conversacion; }
    QWidget *cambios() const { return m_cambios; }
    QWidget *redactar() const { return m_redactar; }
    QWidget *archivo() const { return m_archivo; }

    // A link clicked in the panel. Only "tlesc" links, compared as written (any other scheme,
    // its letter case included, or none does nothing), go anywhere: to the scene named by the
    // link's host, or else by its text without "tlesc:".
    void enlace(const QString &href);

    // The panel `dentro` stands in, if any.
    static PanelCorvalis *de(const QWidget *dentro);
    // Hands the links of a text to the panel it stands in when they are clicked; the text opens
    // none itself.
    static void enlazar(QTextBrowser &texto);
    static void enlazar(QLabel &texto);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Shows the slots whose condition holds, and lays the archive over the column.
    void mostrarRanuras();
    // The season card while there is a season to show, made once and handed each new record.
    void ponerTemporada();
    void colocarArchivo();

    QPointer<Corvalis> m_cv;
    QPointer<SesionGuion> m_sesion;
    QPointer<AccionesEditor> m_acciones;
    QPointer<QAction> m_accionArchivo;
    QWidget *m_encabezado;
    QWidget *m_buscar;
    QWidget *m_temporada;
    QWidget *m_conversacion;
    QWidget *m_cambios;
    QWidget *m_redactar;
    QWidget *m_archivo;
    AnfitrionHojas *m_hojas;
};
