/*
 * Holds the licence text as one constant string, with no code that runs. Including the header
 * matters here: a const array at namespace scope would otherwise have internal linkage, and other
 * files could not link to it.
 */
#include "setup/agreement_text.h"

namespace tarnwick::setup {

// In a raw string literal, line breaks and quotes belong to the text as typed, and a backslash is
// not an escape. The literal ends at the first closing parenthesis directly followed by a double
// quote, so wording such as "(see below)" in quotes would cut it short. Each paragraph is one long
// line, so a break added for source layout would show up in the string. The text ends with a line
// break.
const char kAgreementText[] = R"(TARNWICK 4.1 END-USER LICENSE AGREEMENT

Please read this agreement carefully before installing or using Tarnwick ("the Software"). By choosing "I accept the agreement" and installing the Software, you agree to be bound by its terms. If you do not agree, choose "I do not accept the agreement" and cancel the installation.

1. LICENSE GRANT
Tarnwick Software ("the Publisher") grants you a non-exclusive, non-transferable license to install and use one copy of the Software on each computer you own or control, for personal or business purposes.

2. YOUR FILES
The Software converts Flash movies (SWF files) into pictures. You are responsible for having the right to convert the movies you open and to use the pictures the Software produces. The Publisher claims no rights in your movies or in the pictures made from them.

3. RESTRICTIONS
You may not rent, lease, sell or sublicense the Software, remove or alter its copyright notices, or distribute modified copies of the installer. You may make one copy of the installer for backup purposes.

4. OWNERSHIP
The Software, its documentation and artwork are owned by the Publisher and protected by copyright law. This agreement grants you no rights other than those stated in it.

5. NO WARRANTY
The Software is provided "as is", without warranty of any kind, express or implied, including but not limited to the warranties of merchantability, fitness for a particular purpose and non-infringement. You use the Software at your own risk.

6. LIMITATION OF LIABILITY
To the extent permitted by law, the Publisher shall not be liable for any indirect, incidental, special or consequential damages, including loss of data or profits, arising out of the use of or inability to use the Software, even if advised of the possibility of such damages.

7. TERMINATION
This license ends automatically if you fail to comply with its terms. On termination you must remove the Software from your computers; the uninstaller supplied with it does so.

8. GENERAL
This agreement is the entire agreement between you and the Publisher regarding the Software. If any provision is held unenforceable, the remaining provisions stay in effect.
)";

}  // namespace tarnwick::setup
