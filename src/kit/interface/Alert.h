#ifndef ALERT_H
#define ALERT_H

#include "Window.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BButton;
class BInvoker;
class BTextView;

enum alert_type { B_EMPTY_ALERT, B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT };

enum button_width {
	// Each button as wide as its label needs, at least the usual width.
	B_WIDTH_AS_USUAL,
	// Every button as wide as the widest one needs.
	B_WIDTH_FROM_WIDEST,
	// Each button exactly as wide as its label needs.
	B_WIDTH_FROM_LABEL
};

// A modal message with up to three buttons, right-aligned at the bottom
// (button 0 leftmost); the last button is the default one (Enter). The
// icon for the type comes from the Qt style. Null or empty labels after
// button0 add no button. Shown, it stands over the window that asked (the
// one whose handler calls Go), as that window's transient.
class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
		const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// Shows the alert and waits for a button (a nested loop: other windows
	// keep running, the calling looper's queue is held). Returns the
	// button's 0-based index, or -1 when the alert ended otherwise (the
	// application quit). The alert is deleted before Go returns. While a
	// BPrivate::ScriptedAlerts exists, the alert is not shown but answered
	// by it. In a program without an application object nobody can answer:
	// the text goes to standard error and the last button's index is
	// returned.
	int32 Go();
	// Shows the alert and returns at once; the invoker (owned by the
	// alert, may be null) is invoked with the int32 "which" when a button
	// is pressed. B_OK.
	status_t Go(BInvoker* invoker);

	// Makes key (a first key byte) press the button at index.
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;

	BTextView* TextView() const { return fTextView; }
	const char* Text() const { return fText.c_str(); }
	// Null when there is no such button.
	BButton* ButtonAt(int32 index) const;
	int32 CountButtons() const { return (int32)fButtons.size(); }
	alert_type Type() const { return fType; }

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

private:
	void press(int32 index);
	void placeOver(BWindow* owner);
	int32 scriptedAnswer();
	int32 consoleAnswer();

	std::string fText;
	alert_type fType;
	BTextView* fTextView;
	std::vector<BButton*> fButtons;
	std::vector<char> fShortcuts;
	std::shared_ptr<int32> fResult;
	BInvoker* fInvoker;
};

namespace BPrivate {

// What a test responder saw of one alert.
struct SeenAlert {
	std::string title;
	std::string text;
	std::vector<std::string> buttons;
	alert_type type;
	int32 answer;
};

// Test responder. While one exists, BAlert::Go shows nothing: each alert's
// text is compared (exactly) with the next expectation and answered with
// its answer, as if that button were pressed. A text that does not match,
// an answer that is not one of the alert's buttons, or an alert with no
// expectation left is recorded in Failures() and answered 0. A newer
// responder hides an older one until it is destroyed. GUI thread only.
class ScriptedAlerts {
public:
	ScriptedAlerts();
	~ScriptedAlerts();

	ScriptedAlerts(const ScriptedAlerts&) = delete;
	ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;

	void Expect(const char* text, int32 answer);
	// Answers each alert that finds no expectation left, instead of
	// recording it as a failure; an answer that is not one of the alert's
	// buttons is still a failure (answered 0). Null: no answerer.
	void SetAnswerer(std::function<int32(const SeenAlert&)> answerer);
	// Expectations not yet used.
	int32 Remaining() const { return (int32)fExpected.size(); }
	const std::vector<std::string>& Failures() const { return fFailures; }
	// Alerts answered so far.
	int32 Shown() const { return (int32)fSeen.size(); }
	const std::vector<SeenAlert>& Seen() const { return fSeen; }
	// The latest alert, or null.
	const SeenAlert* Last() const { return fSeen.empty() ? nullptr : &fSeen.back(); }

	// Kit-internal: the responder in charge, or null.
	static ScriptedAlerts* Current();
	int32 Answer(const SeenAlert& alert);

private:
	std::deque<std::pair<std::string, int32>> fExpected;
	std::vector<std::string> fFailures;
	std::vector<SeenAlert> fSeen;
	std::function<int32(const SeenAlert&)> fAnswerer;
	ScriptedAlerts* fPrevious;
};

} // namespace BPrivate

#endif // ALERT_H
