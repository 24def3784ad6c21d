/*
 * Decides what happens while a printer takes nothing, and words how its jobs ended. WaitForPort
 * looks at the keyboard once per call or, for a silent port, asks the user; EscTyped is the look
 * between logo bytes that does not wait. PrintJobProblem picks the job to report and
 * PrintJobEndText turns its end into a sentence.
 */
#include "print/printerwait.h"

#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"

namespace {

constexpr uint8_t kEsc = 27;

std::string PortName(int port) { return platform::printerPortName(port); }

// "Druckbefehl für LPTn " followed by what became of it.
std::string CommandText(int port, const std::string& what) {
    // 0x81 is u umlaut in code page 437; the escape ends there because r is no hex digit.
    return "Druckbefehl f\x81r " + PortName(port) + " " + what;
}

}  // namespace

std::string PortSilentQuestion(int port) {
    return "Der Drucker an " + PortName(port) + " reagiert seit " + std::to_string(platform::kPortSilenceMs / 1000) +
           " Sekunden nicht. Weiter warten? (J/N)";
}

platform::PortWait WaitForPort(int port, bool silent) {
    if (silent) {
        // A copy, so Esc becomes an answer in this box only.
        CharSet answers = AnswerKeys;
        answers.add(kEsc);
        // Only a yes key waits on, so Esc counts as no.
        return YesKeys.has(QuestionBox(PortSilentQuestion(port), answers)) ? platform::PortWait::Wait
                                                                           : platform::PortWait::Stop;
    }
    // Other keys are consumed and do nothing here (F1 shows help).
    if (KeyWaiting() && GetKey() == kEsc) return platform::PortWait::Stop;
    return platform::PortWait::Wait;
}

// While bytes flow only a key already typed is looked at.
bool EscTyped() { return KeyWaitingNow() && GetKey() == kEsc; }

std::string PrintJobEndText(int port, const platform::PrintJobEnd& end) {
    using Kind = platform::PrintJobEnd::Kind;
    const std::string status = std::to_string(end.status);
    switch (end.kind) {
    case Kind::Done: return "";
    case Kind::Stopped: return "Druckauftrag an " + PortName(port) + " abgebrochen!";
    case Kind::NoResponse: return PortName(port) + " reagiert nicht, Druckauftrag abgebrochen!";
    case Kind::ExitStatus:
        // 127 and 126 are the shell's own codes for a command it cannot find or cannot run.
        if (end.status == 127) return CommandText(port, "nicht gefunden (Status 127)!");
        if (end.status == 126) return CommandText(port, "nicht ausf\x81hrbar (Status 126)!");
        return CommandText(port, "endete mit Status " + status + "!");
    case Kind::Signal: return CommandText(port, "durch Signal " + status + " beendet!");
    case Kind::NotAllTaken: return CommandText(port, "endete, ohne alles zu lesen (Status 0)!");
    }
    return "";
}

std::string PrintJobProblem(const PrintJobs& jobs) {
    // Port -1 means no job and is passed over. If both jobs failed, only the text job is told.
    for (const PrintJobs::Job& job : {jobs.text, jobs.graphics})
        if (job.port >= 0 && !job.end.ok()) return PrintJobEndText(job.port, job.end);
    return "";
}
