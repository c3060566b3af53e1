#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// The keys typed for something that is not there yet: a script that is being made or opened,
// whose text view comes later. While one of these stands, every key (Escape aside, which closes
// what is open rather than typing) aimed at the window `zona` is in, whatever in it holds the
// keyboard, is held back instead of reaching what the window shows meanwhile: letters, arrows,
// Home and End and their Ctrl forms alike, so that they are typed in the order they came. The
// window's commands are not held: their shortcuts are matched before any widget is handed the
// key. Nor are keys for a menu or a dialog that is up, or the keys of other windows. `entregar`
// types them, in the order they came, into what they were for; without it they are dropped when
// this ends, as keys typed at a screen that has nothing to type into. Main thread only.
//
// Of two that stand for one window, the newer takes the keys: what is typed after a new script
// was asked for is for that script. A script's own opening stands `debajo`, beneath whatever
// else stands for its window and whenever it began (above the openings of scripts before it):
// a script that opens while a new one asked for after it waits takes only what was typed
// before that was asked for.
class TeclasRetenidas : public QObject
{
public:
    enum class Lugar { encima, debajo };

    explicit TeclasRetenidas(QWidget &zona, Lugar lugar = Lugar::encima);
    ~TeclasRetenidas() override;

    // Types the keys held so far into `destino` (into what holds the keyboard in it, for a
    // window) and holds no more.
    void entregar(QWidget &destino);

protected:
    bool eventFilter(QObject *destino, QEvent *evento) override;

private:
    // Where a key aimed at `destino` lands: the widget itself, or for a window the widget that
    // holds its keyboard, the window itself when none does.
    static QWidget *receptor(QObject *destino);
    // The one of those standing that takes keys for the window `ventana`.
    static const TeclasRetenidas *quienRetiene(const QWidget *ventana);
    void dejarDeRetener();

    QPointer<QWidget> m_zona;
    Lugar m_lugar;
    std::vector<std::unique_ptr<QKeyEvent>> m_teclas;
    bool m_reteniendo = true;
};
