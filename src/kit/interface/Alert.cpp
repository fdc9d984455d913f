/*
 * Lays out a modal message window with one to three buttons and delivers the chosen index, either
 * as the result of a blocking Go or through an invoker. A button click arrives as a message and a
 * shortcut as a key event; both end in press, which stores the result, invokes and quits. The
 * blocking Go waits on shared state that survives the window. A scripted responder, when one is
 * installed, answers in place of the user in both forms of Go.
 */
#include "Alert.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "Application.h"
#include "Button.h"
#include "Invoker.h"
#include "KitPrivate.h"
#include "Message.h"
#include "Screen.h"
#include "TextView.h"
#include "View.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const uint32 kMsgButtonPressed = '_ABP';
const float kDefaultWidth = 310;
const float kMargin = 10;
const float kButtonHeight = 24;
const float kButtonSpacing = 8;
const float kUsualButtonWidth = 75;
const float kIconStripe = 30;
const float kIconSize = 32;
// Differs from each button index and from the -1 that Go returns when no button was pressed.
const int32 kPending = -2;

// The newest responder; older ones are reached through fPrevious. Both forms of Go look here
// before showing anything.
BPrivate::ScriptedAlerts* gResponder = nullptr;

const rgb_color kPanelColor = {216, 216, 216, 255};
const rgb_color kStripeColor = {184, 184, 184, 255};

QStyle::StandardPixmap iconFor(alert_type type)
{
	switch (type) {
		case B_WARNING_ALERT:
			return QStyle::SP_MessageBoxWarning;
		case B_STOP_ALERT:
			return QStyle::SP_MessageBoxCritical;
		case B_IDEA_ALERT:
			return QStyle::SP_MessageBoxQuestion;
		default:
			return QStyle::SP_MessageBoxInformation;
	}
}

} // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
	const char* button2, button_width width, alert_type type) :
	BWindow(BRect(0, 0, kDefaultWidth, 100), title, B_MODAL_WINDOW,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
	fText(text != nullptr ? text : ""),
	fType(type),
	fTextView(nullptr),
	fResult(std::make_shared<int32>(kPending)),
	fInvoker(nullptr)
{
	std::vector<std::string> labels;
	labels.push_back(button0 != nullptr ? button0 : "");
	if (button1 != nullptr && button1[0] != '\0')
		labels.push_back(button1);
	// Without button1, button2 is dropped too, so a button's index always equals its number among
	// the constructor's arguments.
	if (button2 != nullptr && button2[0] != '\0' && labels.size() == 2)
		labels.push_back(button2);
	fShortcuts.assign(labels.size(), 0);

	QFont font = BPrivate::to_qfont(*be_plain_font);
	QFontMetrics metrics(font);

	// Button widths.
	std::vector<float> widths;
	for (const std::string& label : labels) {
		// A label 40 pixels wide needs 60: it gets 60 with B_WIDTH_FROM_LABEL, and 75 with
		// B_WIDTH_AS_USUAL.
		float needed =
			std::ceil((float)metrics.horizontalAdvance(QString::fromUtf8(label.c_str())) + 20);
		widths.push_back(
			width == B_WIDTH_FROM_LABEL ? needed : std::max(kUsualButtonWidth, needed));
	}
	if (width == B_WIDTH_FROM_WIDEST) {
		float widest = *std::max_element(widths.begin(), widths.end());
		std::fill(widths.begin(), widths.end(), widest);
	}
	float buttonsWidth = 0;
	// A BRect covers both its edges, so each button takes one pixel more than its width. Two
	// buttons of 75 need 76 + 76 + 8 = 160.
	for (float buttonWidth : widths)
		buttonsWidth += buttonWidth + 1;
	buttonsWidth += kButtonSpacing * (widths.size() - 1);

	// With an icon the text starts at 30 + 32 - 2 = 60, which leaves 10 pixels after the icon
	// drawn from 18 to 50.
	float textLeft = type == B_EMPTY_ALERT ? kMargin : kIconStripe + kIconSize - 2;
	float windowWidth = std::max(kDefaultWidth, textLeft + buttonsWidth + kMargin);
	float textWidth = windowWidth - kMargin - textLeft;
	QRect measured = metrics.boundingRect(
		QRect(0, 0, (int)textWidth, 100000), Qt::TextWordWrap, QString::fromUtf8(fText.c_str()));
	float textHeight = std::max((float)metrics.height(), (float)measured.height() + 2);
	// The icon's lower edge, 6 + 32 = 38, is the least content height when there is an icon. With
	// text 18 high the window becomes 38 + 12 + 24 + 10 = 84 high.
	float contentBottom =
		std::max(kMargin + textHeight, type == B_EMPTY_ALERT ? 0.0f : 6 + kIconSize);
	float windowHeight = contentBottom + 12 + kButtonHeight + kMargin;

	BRect screen = BScreen().Frame();
	float left = screen.IsValid() ? std::floor((screen.Width() - windowWidth) / 2) : 100;
	float top = screen.IsValid() ? std::floor((screen.Height() - windowHeight) / 3) : 100;
	MoveTo(left, top);
	ResizeTo(windowWidth, windowHeight);

	BView* background = new BView(Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(kPanelColor);
	if (type != B_EMPTY_ALERT) {
		QStyle::StandardPixmap icon = iconFor(type);
		// The icon is captured by value because the lambda runs after the constructor has
		// returned.
		background->Data()->paint = [icon](QPainter& painter) {
			painter.fillRect(QRect(0, 0, (int)kIconStripe, painter.device()->height()),
				BPrivate::to_qcolor(kStripeColor));
			QIcon standard = QApplication::style()->standardIcon(icon);
			painter.drawPixmap(QPoint(18, 6), standard.pixmap((int)kIconSize, (int)kIconSize));
		};
	}
	AddChild(background);

	BRect textFrame(textLeft, kMargin, textLeft + textWidth, kMargin + textHeight);
	fTextView = new BTextView(textFrame, "_tv_", textFrame.OffsetToCopy(0, 0), be_plain_font,
		nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
	fTextView->SetViewColor(kPanelColor);
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetWordWrap(true);
	fTextView->SetText(fText.c_str());
	background->AddChild(fTextView);

	float right = windowWidth - kMargin;
	float buttonTop = windowHeight - kMargin - kButtonHeight;
	fButtons.assign(labels.size(), nullptr);
	// Placing from the last button to the first lets the right edge move left. In a window 310
	// wide with buttons of 75, the last spans 225 to 300 and the one before it ends at 217.
	for (int32 index = (int32)labels.size() - 1; index >= 0; index--) {
		BMessage* message = new BMessage(kMsgButtonPressed);
		message->AddInt32("which", index);
		BRect frame(right - widths[index], buttonTop, right, buttonTop + kButtonHeight);
		BButton* button = new BButton(
			frame, "_b_", labels[index].c_str(), message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		button->SetTarget(this);
		background->AddChild(button);
		fButtons[index] = button;
		right = frame.left - kButtonSpacing;
	}
	// There is at least one button, since button0 adds a label even when it is null, so back() is
	// valid.
	SetDefaultButton(fButtons.back());
}

BAlert::~BAlert()
{
	delete fInvoker;
}

BButton* BAlert::ButtonAt(int32 index) const
{
	if (index < 0 || index >= (int32)fButtons.size())
		return nullptr;
	return fButtons[index];
}

void BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < (int32)fShortcuts.size())
		fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
	if (index < 0 || index >= (int32)fShortcuts.size())
		return 0;
	return fShortcuts[index];
}

int32 BAlert::scriptedAnswer()
{
	// Needs a responder in gResponder; both forms of Go check that before they call this.
	BPrivate::SeenAlert seen;
	seen.title = Title();
	seen.text = fText;
	for (BButton* button : fButtons)
		seen.buttons.push_back(button->Label());
	seen.type = fType;
	seen.answer = 0;
	return gResponder->Answer(seen);
}

int32 BAlert::Go()
{
	if (gResponder != nullptr) {
		int32 answer = scriptedAnswer();
		// The answer is fetched first because Quit ends the alert and its members with it.
		Lock();
		Quit();
		return answer;
	}
	if (be_app == nullptr)
		return consoleAnswer();
	// These copies keep the result and the looper state alive when a press deletes the alert
	// during the wait. Reading fResult afterwards would touch a destroyed object.
	std::shared_ptr<int32> result = fResult;
	std::shared_ptr<BPrivate::LooperState> state = State();
	placeOver(BPrivate::asking_window(this));
	Show();
	BPrivate::wait_until([&] {
		std::lock_guard<std::mutex> guard(state->mutex);
		// Either a press or the destruction of the alert ends the wait, so closing it in some
		// other way does not leave the caller waiting.
		return *result != kPending || state->destroyed;
	});
	bool gone;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		gone = state->destroyed;
	}
	if (!gone && state->busy == 0) {
		// The wait gave up (the application is quitting).
		Lock();
		Quit();
	}
	return *result == kPending ? -1 : *result;
}

// Without an application nobody can press a button: the alert is told on
// standard error and answered with its last button, by convention the one
// that changes least.
int32 BAlert::consoleAnswer()
{
	if (Title()[0] != '\0')
		fprintf(stderr, "%s: %s\n", Title(), fText.c_str());
	else
		fprintf(stderr, "%s\n", fText.c_str());
	int32 answer = (int32)fButtons.size() - 1;
	Lock();
	Quit();
	return answer;
}

status_t BAlert::Go(BInvoker* invoker)
{
	// The alert now owns the invoker: press reads it and the destructor deletes it.
	fInvoker = invoker;
	if (gResponder != nullptr) {
		int32 answer = scriptedAnswer();
		if (fInvoker != nullptr && fInvoker->Message() != nullptr) {
			// The index is added to a copy, so the invoker's own message stays as its maker left
			// it.
			BMessage message(*fInvoker->Message());
			message.AddInt32("which", answer);
			fInvoker->Invoke(&message);
		}
		Lock();
		Quit();
		return B_OK;
	}
	placeOver(BPrivate::asking_window(this));
	Show();
	return B_OK;
}

// Over the window that asks, centred across it at a third of its height,
// and kept on its screen; without one the alert stays where it was made,
// on the middle of the screen.
void BAlert::placeOver(BWindow* owner)
{
	if (owner == nullptr || owner->IsHidden())
		return;
	BRect ownerFrame = owner->Frame();
	BRect frame = Frame();
	// An alert 310 wide over an owner 400 wide that starts at 100 goes to 100 + 45 = 145.
	float left = ownerFrame.left + std::floor((ownerFrame.Width() - frame.Width()) / 2);
	float top = ownerFrame.top + std::floor((ownerFrame.Height() - frame.Height()) / 3);
	BRect screen = BScreen(owner).Frame();
	if (screen.IsValid()) {
		// std::clamp needs an upper bound no lower than the lower one. The inner max ensures that
		// for an alert wider than the screen, which then starts at the screen's left edge.
		left = std::clamp(left, screen.left, std::max(screen.left, screen.right - frame.Width()));
		top = std::clamp(top, screen.top, std::max(screen.top, screen.bottom - frame.Height()));
	}
	MoveTo(left, top);
}

void BAlert::press(int32 index)
{
	// Only the first press counts: once fResult holds an index, a second click or shortcut still
	// in the queue is ignored and cannot invoke twice.
	if (index < 0 || index >= (int32)fButtons.size() || *fResult != kPending)
		return;
	*fResult = index;
	if (fInvoker != nullptr && fInvoker->Message() != nullptr) {
		BMessage message(*fInvoker->Message());
		message.AddInt32("which", index);
		fInvoker->Invoke(&message);
	}
	// Comes after the last use of the members, because quitting ends the alert.
	Quit();
}

void BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kMsgButtonPressed) {
		// A message without "which" yields -1, which press rejects.
		press(message->GetInt32("which", -1));
		return;
	}
	BWindow::MessageReceived(message);
}

void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	// Shortcuts are tried before normal dispatch, so a matching key does not reach the focused
	// view or the default button.
	if (message->what == B_KEY_DOWN) {
		const char* bytes = message->GetString("bytes", "");
		// Only single-byte keys can match, and case matters. If two buttons share a key, the lower
		// index wins.
		if (strlen(bytes) == 1) {
			for (size_t i = 0; i < fShortcuts.size(); i++) {
				if (fShortcuts[i] != 0 && fShortcuts[i] == bytes[0]) {
					press((int32)i);
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

namespace BPrivate {

ScriptedAlerts::ScriptedAlerts() :
	fPrevious(gResponder)
{
	gResponder = this;
}

ScriptedAlerts::~ScriptedAlerts()
{
	// Responders must be destroyed newest first, as nested scopes do; in another order gResponder
	// could be set back to one that is already gone.
	gResponder = fPrevious;
}

void ScriptedAlerts::Expect(const char* text, int32 answer)
{
	fExpected.emplace_back(text != nullptr ? text : "", answer);
}

void ScriptedAlerts::SetAnswerer(std::function<int32(const SeenAlert&)> answerer)
{
	fAnswerer = std::move(answerer);
}

ScriptedAlerts* ScriptedAlerts::Current()
{
	return gResponder;
}

int32 ScriptedAlerts::Answer(const SeenAlert& alert)
{
	SeenAlert seen = alert;
	// Every failure below leaves this 0 in place, so the alert is still answered with its first
	// button.
	seen.answer = 0;
	// The answerer is asked only after the expectations have run out.
	if (fExpected.empty() && fAnswerer) {
		int32 answer = fAnswerer(alert);
		if (answer < 0 || answer >= (int32)alert.buttons.size()) {
			fFailures.push_back("answer " + std::to_string(answer) + " to \"" + alert.text
				+ "\", which has " + std::to_string(alert.buttons.size()) + " button(s)");
		} else
			seen.answer = answer;
	} else if (fExpected.empty()) {
		fFailures.push_back("unexpected alert: \"" + alert.text + "\"");
	} else {
		std::pair<std::string, int32> expected = fExpected.front();
		// The expectation is used up even when the text differs. With "A" and "B" expected, an
		// alert "X" consumes "A", and a following "B" still matches.
		fExpected.pop_front();
		if (expected.first != alert.text) {
			fFailures.push_back(
				"alert text \"" + alert.text + "\" where \"" + expected.first + "\" was expected");
		} else if (expected.second < 0 || expected.second >= (int32)alert.buttons.size()) {
			fFailures.push_back("answer " + std::to_string(expected.second) + " to \"" + alert.text
				+ "\", which has " + std::to_string(alert.buttons.size()) + " button(s)");
		} else {
			seen.answer = expected.second;
		}
	}
	// Failed alerts are recorded too, with the answer they were given.
	fSeen.push_back(seen);
	return seen.answer;
}

} // namespace BPrivate
