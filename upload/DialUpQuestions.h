// The questions of the dial-up step, answered by whoever runs the upload: the editor with its
// message boxes and the entry dialog, flnt from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fl {

class DialUpQuestions {
public:
    virtual ~DialUpQuestions() = default;

    // A yes/no question given by its string resource (6042 or 6043); true for yes.
    virtual bool AskYesNo(uint32_t messageId) = 0;

    // The connection-entry dialog over a list that is never empty: true with the chosen name
    // on OK, false on Cancel.
    virtual bool ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) = 0;
};

}  // namespace fl
