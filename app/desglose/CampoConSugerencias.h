#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class AnfitrionSugerencias;
class ListaSugerencias;
class QMenu;
class QToolButton;

// A one-line field for short breakdown texts that tend to repeat: while the user types it offers
// up to 8 stored values containing the typed text, and it commits its text through `guardar` on
// Return, on a pick from the list and when the focus leaves it.
//
// In editing mode it shows a stored value and commits only a text that differs from it; in adding
// mode (`vaciarAlGuardar`) it starts empty, commits only non-blank text and empties itself after.
//
// The list hangs below the field over the rest of its window, or, inside a container made a host
// with `sugerenciasFlotantes`, is drawn by that host above all its content.
class CampoConSugerencias : public QLineEdit
{
    Q_OBJECT
    friend class tst_CampoConSugerencias;

public:
    using Guardar = std::function<void(const QString &texto)>;

    CampoConSugerencias(const QString &titulo, const QString &valor, const QStringList &sugerencias,
                        bool vaciarAlGuardar, Guardar guardar, QWidget *padre = nullptr);
    ~CampoConSugerencias() override;

    // The suggestions that contain `texto` (trimmed of spaces and tabs; letter case and accents
    // ignored) without equalling it, those beginning with it first, at most 8, each group in the
    // given order.
    static QStringList coincidencias(const QString &texto, const QStringList &sugerencias);
    // The matches offered now: none unless the user is typing.
    QStringList coincidencias() const;
    std::optional<int> resaltada() const { return m_resaltada; }
    // The list showing this field's matches, if one shows.
    ListaSugerencias *lista() const;

    // A new stored value; one that arrives while the field has the focus shows when it leaves,
    // unless the user's text is committed then. Adding mode shows none.
    void ponerValor(const QString &valor);
    void ponerSugerencias(const QStringList &sugerencias);
    // Commits the current text now.
    void confirmar();
    // A pick of entry `indice` of the list with the mouse.
    void elegir(int indice);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void alCambiarTexto();
    void tomarEleccion(const QString &texto);
    void actualizarLista();
    void ocultarLista();
    void comprobarFoco();
    void construirMenu();
    void abrirMenu();

    QString m_valor;
    // A stored value that arrived while the field had the focus.
    std::optional<QString> m_valorDiferido;
    QStringList m_sugerencias;
    bool m_vaciarAlGuardar;
    Guardar m_guardar;
    std::optional<int> m_resaltada;
    // The user is typing, so the list may show.
    bool m_escribiendo = false;
    // A pick with the mouse has been committed; the focus loss it causes commits nothing more.
    bool m_eligio = false;
    QToolButton *m_elegir;
    // Every stored value, from the button at the field's end.
    QMenu *m_menu = nullptr;
    // The list hanging from this field in its window, outside any host.
    QPointer<ListaSugerencias> m_propia;
    QPointer<AnfitrionSugerencias> m_anfitrion;
    QTimer m_esperaFoco;
};
