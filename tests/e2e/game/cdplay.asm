; The stand-in game's CD script, included by zolqeb.asm after sound.asm.
; When the current folder holds CDPLAY.TXT, after the checks of sound.asm,
; the game runs the commands of that file in order and writes one result
; line a command, "key=value" ended by CR LF, into CDPLAY.OUT, which it
; creates (or empties) in the same folder.
;
; The script: ASCII lines ended by LF or CR LF, of which the game reads the
; first 4096 bytes. A line is a command letter (either case), then decimal
; numbers (up to 4294967295) separated by spaces or tabs; blank lines are
; skipped. Every request goes to MSCDEX's first CD drive (INT 2Fh AX=1500h):
; INT 2Fh AX=15xxh, and device requests through INT 2Fh AX=1510h. The drive
; starts where the checks before left it (with SOUND.TXT, paused or stopped
; after 3 s of track 2), and stays as the last command leaves it: end a
; script that plays with E.
;
; In the results, <status> is the request's status word in 4 hex digits:
; 0100 done, plus 0200 while the drive plays, or 8000 and the error code in
; the low byte. Bytes are written 2 hex digits each, one after the other.
; Other numbers are decimal. MM:SS:FF is a Red Book address, counted from
; the lead-in: LBA 0 is 00:02:00. Whatever cannot be had is written "?" in
; its place and the script goes on: the status of a request MSCDEX does not
; take (there is no CD drive), the data of a request that failed, the value
; of a command whose numbers are missing (which then does nothing).
;
;   T            toc=<first> <last> <lead-out MM:SS:FF>, then for each track
;                " <n>:<MM:SS:FF>/<attribute>": IOCTL input 0Ah (audio disk
;                info), then 0Bh (audio track info) for each track; an
;                attribute of 40 is a data track, 00 an audio track
;   P <track> <offset> <frames>
;                play=<status>: PLAY AUDIO (84h, Red Book addressing) from
;                <offset> frames after the track's start by its 0Bh info, for
;                <frames> frames
;   S            stop=<status>: STOP AUDIO (85h); MSCDEX pauses a playing
;                drive, keeping where it was for a resume
;   C            resume=<status>: RESUME AUDIO (88h)
;   E            end=<status of the second>: STOP AUDIO twice, the second
;                stopping a paused drive for good
;   W <ticks>    wait=<ticks>: waits that many ticks of the BIOS clock (18.2
;                a second), making the periodic reads of R meanwhile
;   R <lba> <every> [<step>]
;                reads=on: from now on, every <every> ticks spent in W, a
;                cooked read of one sector (INT 2Fh AX=1508h) at <lba>, then
;                <lba>+<step>, <lba>+2*<step>... (<step> 0 if absent); a read
;                that takes longer than <every> delays the next, none is made
;                up. R <lba> 0 (R 0 0) stops them: reads=off
;   N            reads=<succeeded>/<tried> slowest=<ticks>: the periodic reads
;                since the script began, and the ticks the longest one took
;   G <lba>      sector=<lba> <AX after> <bytes 0-15>: one cooked read
;                (1508h); AX 0000, or the error code and the bytes "?"
;   X <lba>      raw=<lba> <status> <bytes 0-15>: READ LONG (80h), HSG
;                addressing, raw mode, one 2352-byte sector: a data sector's
;                bytes 0-15 are its sync and header
;   Q            q=<11 bytes from the one after the command code>: IOCTL
;                input 0Ch (audio Q-channel info): CONTROL and ADR, track,
;                index, M S F in the track, 0, M S F on the disc, and a byte
;                past the record, 00
;   A            audio=<status> <the 10 bytes after the command code>: IOCTL
;                input 0Fh (audio status): the status word (bit 0 paused),
;                then the resume start and end
;   M            media=<byte> <device status, 8 hex digits>: IOCTL input 09h
;                (media changed: 01 no, FF yes, 00 unknown), then 06h
;   U            upc=<status> <the 10 bytes after the command code>: IOCTL
;                input 0Eh (UPC/EAN code)
;   L            label=<the CD's volume label>, as a DOS program asks it:
;                INT 21h find first, attribute 08h, on <drive>:\*.*
;   other        ?=<the line>
;
; What DOSBox 0.74-3 answers, read in its dos_mscdex.cpp and cdrom_image.cpp:
; P: 0300, or 0100 on a data track, which it does not play; a track that is
;    not there fails its 0Bh info: play=?.
; X: 8000 on a track of 2048-byte sectors (an ISO), which has no raw ones.
; G: 000F (unknown drive) for any failed read.
; A: the paused byte, 00, the resume start as minute, second, frame and 00,
;    then the length PLAY AUDIO asked for, plus 150, as minute, second,
;    frame and 00; STOP AUDIO on a paused drive sets both to 00:02:00.
; Q: the player's place, which stays where it was while the drive is paused
;    or stopped; its time in the track counts from 00:02:00, not 0.
; U: attribute 00, then a code it does not fill on an image (whatever its
;    stack held there).
; M: 01, and 00000214 (raw and cooked reads, audio, Red Book addressing).

SCRIPT_BYTES equ 4096
IOCTL_BYTES  equ 16                     ; the longest record, and some

        section .text

cd_script:
        mov ax, 3D00h                   ; open for reading, only if it is there
        mov dx, script_name
        int 21h
        jc .done
        mov bx, ax
        mov ah, 3Fh
        mov cx, SCRIPT_BYTES
        mov dx, script
        int 21h
        jc fail
        mov [script_length], ax
        mov ah, 3Eh
        int 21h
        jc fail
        mov ah, 3Ch                     ; create (truncate) the results
        xor cx, cx
        mov dx, results_name
        int 21h
        jc fail
        mov [handle], ax
        mov [script_ioctl_req + 10h], ds
        mov [read_long_req + 10h], ds

        mov si, script                  ; each line ASCIIZ: CR and LF become 0
        mov cx, [script_length]
        mov bx, si
        add bx, cx
        mov byte [bx], 0
        mov [script_end], bx
.mark:  jcxz .run
        lodsb
        cmp al, 13
        je .cut
        cmp al, 10
        jne .next
.cut:   mov byte [si - 1], 0
.next:  dec cx
        jmp .mark

.run:   mov si, script
.line:  cmp si, [script_end]
        jae .close
        mov [line_start], si
        call run_line
        mov si, [line_start]
.skip:  lodsb                           ; past the line's 0
        test al, al
        jnz .skip
        jmp .line
.close: mov ah, 3Eh
        mov bx, [handle]
        int 21h
        jc fail
.done:  ret

; Runs the command of the ASCIIZ line at SI.
run_line:
        call skip_blanks
        lodsb
        test al, al
        jz .blank
        and al, 0DFh                    ; upper case
        mov bx, commands
.find:  cmp byte [bx], 0
        je .unknown
        cmp al, [bx]
        je .found
        add bx, 3
        jmp .find
.found: jmp [bx + 1]
.unknown:
        mov dx, k_unknown
        call put_z
        mov dx, [line_start]
        call put_z
        jmp crlf
.blank: ret

commands:
        db 'T'
        dw run_toc
        db 'P'
        dw run_play
        db 'S'
        dw run_stop
        db 'C'
        dw run_resume
        db 'E'
        dw run_end
        db 'W'
        dw run_wait
        db 'R'
        dw run_reads
        db 'N'
        dw run_read_count
        db 'G'
        dw run_cooked_read
        db 'X'
        dw run_raw_read
        db 'Q'
        dw run_q_channel
        db 'A'
        dw run_audio_status
        db 'M'
        dw run_media
        db 'U'
        dw run_upc
        db 'L'
        dw run_label
        db 0

skip_blanks:
        cmp byte [si], ' '
        je .next
        cmp byte [si], 9
        jne .done
.next:  inc si
        jmp skip_blanks
.done:  ret

; EAX = the decimal number at SI after blanks, SI past it; carry when none.
parse_number:
        call skip_blanks
        xor eax, eax
        mov cl, [si]
        sub cl, '0'
        cmp cl, 9
        ja .none
.digit: movzx ecx, byte [si]
        sub cl, '0'
        cmp cl, 9
        ja .end
        imul eax, eax, 10
        add eax, ecx
        inc si
        jmp .digit
.end:   clc
        ret
.none:  stc
        ret

; ---- the commands ------------------------------------------------------

run_toc:
        mov dx, k_toc
        call put_z
        mov ax, 0Ah                     ; audio disk info
        mov cx, 7
        call ioctl_input
        jc put_unknown
        mov ax, [script_ioctl_block + 1]
        mov [toc_tracks], ax            ; first and last
        movzx eax, al
        call put_number
        call put_space
        movzx eax, byte [toc_tracks + 1]
        call put_number
        call put_space
        mov si, script_ioctl_block + 3  ; the lead-out
        call put_position
        movzx ax, byte [toc_tracks]
        mov [toc_track], ax
.track: movzx ax, byte [toc_tracks + 1]
        cmp [toc_track], ax
        ja .end
        call put_space
        movzx eax, word [toc_track]
        call put_number
        mov al, ':'
        call put_al
        mov al, 0Bh                     ; audio track info
        mov ah, [toc_track]
        mov cx, 7
        call ioctl_input
        jc .unknown
        mov si, script_ioctl_block + 2
        call put_position
        mov al, '/'
        call put_al
        mov al, [script_ioctl_block + 6]
        call put_byte_hex
        jmp .next
.unknown:
        call put_mark
.next:  inc word [toc_track]
        jmp .track
.end:   jmp crlf

run_play:
        mov dx, k_play
        call put_z
        call parse_number
        jc put_unknown
        mov [play_track], al
        call parse_number
        jc put_unknown
        mov [play_offset], eax
        call parse_number
        jc put_unknown
        mov [script_play_req + 12h], eax
        mov al, 0Bh                     ; the track's start
        mov ah, [play_track]
        mov cx, 7
        call ioctl_input
        jc put_unknown
        movzx eax, byte [script_ioctl_block + 4]
        imul eax, eax, 60
        movzx ecx, byte [script_ioctl_block + 3]
        add eax, ecx
        imul eax, eax, 75
        mov cl, [script_ioctl_block + 2]
        add eax, ecx
        add eax, [play_offset]          ; frames from the lead-in's start
        xor edx, edx
        mov ecx, 75
        div ecx
        mov [script_play_req + 0Eh], dl ; frame
        xor edx, edx
        mov cl, 60
        div ecx
        mov [script_play_req + 0Fh], dl ; second
        mov [script_play_req + 10h], al ; minute
        mov bx, script_play_req
        call send_request
        jmp put_status_line

run_stop:
        mov dx, k_stop
        call put_z
        mov bx, script_stop_req
        call send_request
        jmp put_status_line

run_resume:
        mov dx, k_resume
        call put_z
        mov bx, resume_req
        call send_request
        jmp put_status_line

run_end:
        mov dx, k_end
        call put_z
        mov bx, script_stop_req
        call send_request
        test ax, ax
        jz put_status_line              ; not taken: no second
        mov bx, script_stop_req
        call send_request
        jmp put_status_line

run_wait:
        mov dx, k_wait
        call put_z
        call parse_number
        jc put_unknown
        push eax
        call wait_reading
        pop eax
        call put_number
        jmp crlf

run_reads:
        mov dx, k_reads
        call put_z
        call parse_number
        jc put_unknown
        mov ebx, eax
        call parse_number
        jc put_unknown
        mov edi, eax
        call parse_number
        jnc .step
        xor eax, eax
.step:  mov [read_lba], ebx
        mov [read_every], edi
        mov [read_step], eax
        mov dword [read_clock], 0
        mov dx, k_on
        test edi, edi
        jnz .put
        mov dx, k_off
.put:   call put_z
        jmp crlf

run_read_count:
        mov dx, k_reads
        call put_z
        mov eax, [reads_succeeded]
        call put_number
        mov al, '/'
        call put_al
        mov eax, [reads_tried]
        call put_number
        mov dx, k_slowest
        call put_z
        movzx eax, word [slowest_read]
        call put_number
        jmp crlf

run_cooked_read:
        mov dx, k_sector
        call put_z
        call parse_number
        jc put_unknown
        push eax
        call put_number
        call put_space
        pop eax
        cmp word [cd_count], 0
        je .none
        call cooked_read
        pushf
        call put_hex
        call put_space
        popf
        jc put_unknown
        mov si, sector
        mov cx, 16
        call put_bytes
        jmp crlf
.none:  call put_mark
        call put_space
        jmp put_unknown

run_raw_read:
        mov dx, k_raw
        call put_z
        call parse_number
        jc put_unknown
        mov [read_long_req + 14h], eax
        call put_number
        call put_space
        mov bx, read_long_req
        call send_request
        pushf
        call put_status
        call put_space
        popf
        jc put_unknown
        mov si, raw_sector
        mov cx, 16
        call put_bytes
        jmp crlf

run_q_channel:
        mov dx, k_q_channel
        call put_z
        mov ax, 0Ch
        mov cx, 11
        call ioctl_input
        jc put_unknown
        mov si, script_ioctl_block + 1
        mov cx, 11
        call put_bytes
        jmp crlf

run_audio_status:
        mov dx, k_audio
        mov al, 0Fh
        jmp status_and_record

run_upc:
        mov dx, k_upc
        mov al, 0Eh
        ; falls through

; Writes the key at DX, then the status of IOCTL input AL and the 10 bytes
; of its record after the command code.
status_and_record:
        push ax
        call put_z
        pop ax
        xor ah, ah
        mov cx, 11
        call ioctl_input
        pushf
        call put_status
        call put_space
        popf
        jc put_unknown
        mov si, script_ioctl_block + 1
        mov cx, 10
        call put_bytes
        jmp crlf

run_media:
        mov dx, k_media
        call put_z
        mov ax, 09h                     ; media changed
        mov cx, 2
        call ioctl_input
        jc .unknown
        mov al, [script_ioctl_block + 1]
        call put_byte_hex
        jmp .status
.unknown:
        call put_mark
.status:
        call put_space
        mov ax, 06h                     ; device status
        mov cx, 5
        call ioctl_input
        jc put_unknown
        mov eax, [script_ioctl_block + 1]
        call put_hex32
        jmp crlf

run_label:
        mov dx, k_label
        call put_z
        cmp word [cd_count], 0
        je put_unknown
        mov al, [cd_drive]
        add al, 'A'
        mov [label_path], al
        mov ah, 2Fh                     ; the DTA: the PSP's holds the command tail
        int 21h
        mov [old_dta], bx
        mov [old_dta + 2], es
        push ds
        pop es
        mov ah, 1Ah
        mov dx, label_dta
        int 21h
        mov ah, 4Eh                     ; find first, the volume label
        mov cx, 08h
        mov dx, label_path
        int 21h
        pushf
        push ds
        mov ah, 1Ah
        lds dx, [old_dta]
        int 21h
        pop ds
        popf
        jc put_unknown
        mov dx, label_dta + 1Eh         ; the name found, ASCIIZ
        call put_z
        jmp crlf

; ---- the periodic reads ------------------------------------------------

; Waits EAX ticks of the BIOS clock, making the periodic reads as they
; come due.
wait_reading:
        mov [wait_left], eax
        sti
        call ticks
        mov [wait_last], ax
.poll:  cmp dword [wait_left], 0
        je .done
        call ticks
        mov dx, ax
        sub ax, [wait_last]
        jz .poll
        mov [wait_last], dx
        cmp ax, 8000h
        jb .count
        mov ax, 1                       ; the count went back to 0 at midnight
.count: movzx eax, ax
        cmp eax, [wait_left]
        jb .less
        mov eax, [wait_left]
.less:  sub [wait_left], eax
        cmp dword [read_every], 0
        je .poll
        add [read_clock], eax
        mov eax, [read_clock]
        cmp eax, [read_every]
        jb .poll
        mov dword [read_clock], 0
        call periodic_read
        jmp .poll
.done:  ret

periodic_read:
        inc dword [reads_tried]
        call ticks
        mov [read_began], ax
        mov eax, [read_lba]
        cmp word [cd_count], 0
        je .timed
        call cooked_read
        jc .timed
        inc dword [reads_succeeded]
.timed: call ticks
        sub ax, [read_began]
        cmp ax, [slowest_read]
        jbe .next
        mov [slowest_read], ax
.next:  mov eax, [read_step]
        add [read_lba], eax
        ret

; Reads sector EAX, cooked, into `sector` (INT 2Fh AX=1508h); AX as MSCDEX
; leaves it, carry on failure.
cooked_read:
        mov di, ax
        shr eax, 16
        mov si, ax
        mov bx, sector
        mov cx, [cd_drive]
        mov dx, 1
        mov ax, 1508h
        int 2Fh
        ret

; ---- requests ----------------------------------------------------------

; Sends the request at BX; AX = its status, 0 when MSCDEX did not take it,
; carry then or when the driver reports an error.
send_request:
        cmp word [cd_count], 0
        je .untaken
        call device_request
        mov ax, [bx + 3]
        jc .done
        test ax, ax                     ; clears carry
        jnz .done
.untaken:
        xor ax, ax
        stc
.done:  ret

; IOCTL input AL, AH the byte after the command code, CX bytes asked for;
; AX and carry as send_request.
ioctl_input:
        push ax
        push cx
        mov di, script_ioctl_block
        mov cx, IOCTL_BYTES
        xor al, al
        rep stosb
        pop cx
        pop ax
        mov [script_ioctl_block], ax
        mov [script_ioctl_req + 12h], cx
        mov bx, script_ioctl_req
        jmp send_request

; ---- writing -----------------------------------------------------------

; The status AX as send_request gives it, "?" for a request not taken.
put_status:
        test ax, ax
        jnz put_hex
        ; falls through

put_mark:
        mov al, '?'
        jmp put_al

put_status_line:
        call put_status
        jmp crlf

put_space:
        mov al, ' '
        jmp put_al

; EAX in decimal.
put_number:
        mov di, number_text + 10
        mov ecx, 10
.digit: xor edx, edx
        div ecx
        add dl, '0'
        dec di
        mov [di], dl
        test eax, eax
        jnz .digit
        mov dx, di
        mov cx, number_text + 10
        sub cx, di
        jmp put

; The frame, second and minute at SI as MM:SS:FF.
put_position:
        mov al, [si + 2]
        call put_two_digits
        mov al, ':'
        call put_al
        mov al, [si + 1]
        call put_two_digits
        mov al, ':'
        call put_al
        mov al, [si]
        ; falls through

; AL in decimal, in two digits or, past 99, three.
put_two_digits:
        cmp al, 100
        jb put_decimal
        movzx eax, al
        jmp put_number

; EAX in eight hex digits.
put_hex32:
        push eax
        shr eax, 16
        call put_hex
        pop eax
        jmp put_hex

; AL in two hex digits.
put_byte_hex:
        mov bx, hex_digits
        mov ah, al
        shr al, 4
        xlatb
        mov [buf], al
        mov al, ah
        and al, 0Fh
        xlatb
        mov [buf + 1], al
        mov dx, buf
        mov cx, 2
        jmp put

; The CX bytes at SI in hex.
put_bytes:
        jcxz .done
.byte:  lodsb
        push cx
        call put_byte_hex
        pop cx
        loop .byte
.done:  ret

script_name  db 'CDPLAY.TXT', 0
results_name db 'CDPLAY.OUT', 0
k_toc        db 'toc=', 0
k_play       db 'play=', 0
k_stop       db 'stop=', 0
k_resume     db 'resume=', 0
k_end        db 'end=', 0
k_wait       db 'wait=', 0
k_reads      db 'reads=', 0
k_on         db 'on', 0
k_off        db 'off', 0
k_slowest    db ' slowest=', 0
k_sector     db 'sector=', 0
k_raw        db 'raw=', 0
k_q_channel  db 'q=', 0
k_audio      db 'audio=', 0
k_media      db 'media=', 0
k_upc        db 'upc=', 0
k_label      db 'label=', 0
k_unknown    db '?=', 0
label_path   db '?:\*.*', 0
script_length dw 0
script_end   dw 0
line_start   dw 0
toc_tracks   dw 0                       ; first and last
toc_track    dw 0
play_track   db 0
play_offset  dd 0
wait_left    dd 0
wait_last    dw 0
read_lba     dd 0
read_every   dd 0                       ; 0: no periodic reads
read_step    dd 0
read_clock   dd 0                       ; ticks waited since the last read
read_began   dw 0
reads_tried  dd 0
reads_succeeded dd 0
slowest_read dw 0
old_dta      dd 0
number_text  times 10 db 0

script_ioctl_req db 26, 0, 3            ; IOCTL input
           dw 0
           times 8 db 0
           db 0
           dw script_ioctl_block, 0     ; segment set at start-up
           dw 0                         ; bytes, set for each
           dw 0
           dd 0
script_ioctl_block times IOCTL_BYTES db 0

script_play_req db 22, 0, 84h           ; PLAY AUDIO
           dw 0
           times 8 db 0
           db 1                         ; Red Book addressing
           dd 0                         ; frame, second, minute, 0
           dd 0                         ; frames

script_stop_req db 13, 0, 85h           ; STOP AUDIO
           dw 0
           times 8 db 0

resume_req db 13, 0, 88h                ; RESUME AUDIO
           dw 0
           times 8 db 0

read_long_req db 27, 0, 80h             ; READ LONG
           dw 0
           times 8 db 0
           db 0                         ; HSG addressing
           dw raw_sector, 0             ; segment set at start-up
           dw 1                         ; sectors
           dd 0                         ; the first
           db 1                         ; raw
           db 0, 0                      ; interleave size and skip

        section .bss
script     resb SCRIPT_BYTES + 1        ; and the 0 after its last line
raw_sector resb 2352
label_dta  resb 43
