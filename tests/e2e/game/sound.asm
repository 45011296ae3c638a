; The stand-in game's look at the CD and its sounds, included by zolqeb.asm.
; Each part runs only when the current folder holds its record file (a test
; puts an empty one there), into which it writes "key=value" lines, each
; ended by CR LF.
;
; MSCDEX.TXT, what MSCDEX shows of the CD:
;   cd=<letter>          MSCDEX's first CD drive (INT 2Fh AX=1500h)
;   cdcheck=<hex>        BX of INT 2Fh AX=150Bh for that drive (ADAD: MSCDEX's)
;   cdfile=<first line of \QEB\HMIDET.386, read through that drive>
;
; SOUND.TXT, the sound check:
;   blaster=<the BLASTER string of the environment>
;   ultrasnd=<the ULTRASND string of the environment>
;   sb=<DSP version, hex> <blocks the IRQ acknowledged>/<blocks played>
;   track2=<MM:SS:FF, its start by MSCDEX's audio track info>
;   cdplay=<status word of PLAY AUDIO, hex>
; CDREAD.TXT, before PLAY AUDIO, a cooked read of track 2's first sector
; (INT 2Fh AX=1508h, 2048 bytes), as a game reading its CD while it plays:
;   cdread=<AX after it: 0000, or the error code with a "?" after it>
; CDSKIP.TXT, PLAY AUDIO from track 2's second sector, not its first:
;   cdfrom=<MM:SS:FF, where it played from>
; and it plays, one after the other:
;   a 1000 Hz square wave on the PC speaker (PIT channel 2), 27 ticks;
;   a 2000 Hz sine through the Sound Blaster at the BLASTER port, 8-bit
;   single-cycle DMA on the BLASTER channel, each block ended by its IRQ:
;   SB_BLOCKS blocks of 0.2 s at 20000 samples a second;
;   the first 3 seconds of the CD's track 2 (PLAY AUDIO, Red Book
;   addressing, through INT 2Fh AX=1510h device requests), then STOP.
; What fails is written as "?" and the check goes on with the next.

SB_RATE_TC   equ 256 - 50               ; time constant: 1000000 / 50 = 20000 Hz
SB_BLOCK     equ 4000                   ; bytes, 0.2 s
SB_BLOCKS    equ 8
SPEAKER_DIV  equ 1193                   ; 1193182 Hz / 1193 = 1000 Hz
SPEAKER_TICKS equ 27                    ; about 1.5 s of the BIOS clock
CD_FRAMES    equ 3 * 75                 ; 3 s of Red Book frames
CD_TICKS     equ 64                     ; about 3.5 s: the play, and some to spare
IRQ_TICKS    equ 18                     ; a block's IRQ comes within a second or never

sound_check:
        mov [ioctl_req + 10h], ds       ; the IOCTL block's segment
        mov ax, 1500h                   ; MSCDEX: how many CD drives, the first
        xor bx, bx
        int 2Fh
        mov [cd_count], bx
        mov [cd_drive], cx
        mov dx, cdname
        call open_record
        jc .sound
        call report_cd
        call close_record
.sound: mov dx, soname
        call open_record
        jc .done
        call report_environment
        call play_speaker
        call play_blaster
        call play_track2
        call close_record
.done:  ret

; Opens the record file named at DX for writing, only if it is there;
; carry when it is not.
open_record:
        mov ax, 3D01h
        int 21h
        jc .done
        mov [handle], ax
.done:  ret

close_record:
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
        ret

; ---- what MSCDEX shows -------------------------------------------------

report_cd:
        mov dx, k_cd
        call put_z
        cmp word [cd_count], 0
        je .none
        mov cx, [cd_drive]
        mov al, cl
        add al, 'A'
        mov [cd_path], al
        call put_al
        call crlf

        mov dx, k_cdcheck
        call put_z
        mov ax, 150Bh
        mov cx, [cd_drive]
        int 2Fh
        mov ax, bx
        call put_hex
        call crlf

        mov dx, k_cdfile
        call put_z
        mov ax, 3D00h
        mov dx, cd_path
        int 21h
        jc .nofile
        mov bx, ax
        mov ah, 3Fh
        mov cx, 64
        mov dx, line
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop cx
        popf
        jc .nofile
        mov si, line                    ; up to the first CR or LF
        mov dx, si
.scan:  jcxz .line
        lodsb
        cmp al, 13
        je .cut
        cmp al, 10
        je .cut
        dec cx
        jmp .scan
.cut:   dec si
.line:  mov cx, si
        sub cx, dx
        call put
        call crlf
        ret
.none:  call put_unknown                ; cd=?, and no drive to ask or read from
        mov dx, k_cdcheck
        call put_z
        call put_unknown
        mov dx, k_cdfile
        call put_z
.nofile:
        call put_unknown
        ret

; ---- the environment ---------------------------------------------------

report_environment:
        mov dx, k_blaster
        mov si, n_blaster
        call report_variable
        call parse_blaster
        mov dx, k_ultrasnd
        mov si, n_ultrasnd
        ; falls through

; Writes the key at DX, then the value of the variable whose "NAME=" is
; the ASCIIZ text at SI, or "?".
report_variable:
        call put_z
        call find_variable
        jc put_unknown
        mov bx, line                    ; copied, up to a line's length
.copy:  mov al, [es:di]
        test al, al
        jz .put
        mov [bx], al
        inc bx
        inc di
        cmp bx, line + 80
        jb .copy
.put:   push ds
        pop es
        mov dx, line
        mov cx, bx
        sub cx, dx
        call put
        jmp crlf

; ES:DI = the value of the variable "NAME=" at DS:SI; carry when absent.
; ES is left at the environment; callers restore it.
find_variable:
        mov es, [2Ch]
        xor di, di
.entry: cmp byte [es:di], 0
        je .absent
        push si
        push di
.cmp:   lodsb
        test al, al
        jz .found
        cmp al, [es:di]
        jne .next
        inc di
        jmp .cmp
.found: add sp, 2                       ; keep DI past "NAME="
        pop si
        clc
        ret
.next:  pop di
        pop si
        xor al, al
        mov cx, -1
        repne scasb                     ; past this entry's zero
        jmp .entry
.absent:
        push ds
        pop es
        stc
        ret

; From BLASTER: Axxx (hex port), Ix (IRQ), Dx (8-bit DMA channel).
parse_blaster:
        mov si, n_blaster
        call find_variable
        jc .done
.item:  mov al, [es:di]
        test al, al
        jz .done
        inc di
        and al, 0DFh                    ; upper case
        cmp al, 'A'
        je .port
        cmp al, 'I'
        je .irq
        cmp al, 'D'
        je .dma
        jmp .item
.port:  mov bl, 16
        call read_number
        mov [sb_base], ax
        jmp .item
.irq:   mov bl, 10
        call read_number
        mov [sb_irq], al
        jmp .item
.dma:   mov bl, 10
        call read_number
        mov [sb_dma], al
        jmp .item
.done:  push ds
        pop es
        ret

; AX = the number in base BL at ES:DI, DI past it.
read_number:
        xor ax, ax
.digit: mov cl, [es:di]
        cmp cl, '0'
        jb .stop
        cmp cl, '9'
        jbe .value
        and cl, 0DFh                    ; upper case
        cmp cl, 'A'
        jb .stop
        sub cl, 'A' - 10 - '0'          ; 'A' is worth 10
.value: sub cl, '0'
        cmp cl, bl
        jae .stop
        xor ch, ch
        xor bh, bh
        mul bx
        add ax, cx
        inc di
        jmp .digit
.stop:  ret

; ---- the PC speaker ----------------------------------------------------

play_speaker:
        mov al, 0B6h                    ; channel 2, lobyte/hibyte, square wave
        out 43h, al
        mov ax, SPEAKER_DIV
        out 42h, al
        mov al, ah
        out 42h, al
        in al, 61h
        or al, 3                        ; gate on, speaker on
        out 61h, al
        mov cx, SPEAKER_TICKS
        call wait_ticks
        in al, 61h
        and al, 0FCh
        out 61h, al
        ret

; Waits CX ticks of the BIOS clock.
wait_ticks:
        sti
        call ticks
        mov bx, ax
.wait:  call ticks
        sub ax, bx
        cmp ax, cx
        jb .wait
        ret

ticks:  push ds
        mov ax, 40h
        mov ds, ax
        mov ax, [6Ch]
        pop ds
        ret

; ---- the Sound Blaster -------------------------------------------------

play_blaster:
        mov dx, k_sb
        call put_z
        cmp word [sb_base], 0
        je .fail
        call dsp_reset
        jc .fail
        mov al, 0E1h                    ; DSP version, shown for the record
        call dsp_write
        call dsp_read
        jc .fail
        mov ah, al                      ; major, then minor
        call dsp_read
        jc .fail
        call put_hex
        mov al, ' '
        call put_al
        call fill_block
        call hook_irq
        mov al, 0D1h                    ; speaker on
        call dsp_write
        mov al, 40h
        call dsp_write
        mov al, SB_RATE_TC
        call dsp_write
        mov bp, SB_BLOCKS
.block: call start_dma
        mov al, 14h                     ; 8-bit single-cycle output
        call dsp_write
        mov al, (SB_BLOCK - 1) & 0FFh
        call dsp_write
        mov al, (SB_BLOCK - 1) >> 8
        call dsp_write
        mov ax, [sb_played]
        inc ax
        mov [sb_played], ax
        sti
        push ax
        call ticks
        mov bx, ax
        pop ax
.wait:  cmp [sb_irqs], ax
        jae .next
        push ax
        call ticks
        sub ax, bx
        cmp ax, IRQ_TICKS
        pop ax
        jb .wait
        jmp .out                        ; no IRQ: stop here
.next:  dec bp
        jnz .block
.out:   mov al, 0D3h                    ; speaker off
        call dsp_write
        call unhook_irq
        mov ax, [sb_irqs]
        call put_hex
        mov al, '/'
        call put_al
        mov ax, [sb_played]
        call put_hex
        jmp crlf
.fail:  jmp put_unknown

dsp_reset:
        mov dx, [sb_base]
        add dx, 6
        mov al, 1
        out dx, al
        in al, dx                       ; a few microseconds
        in al, dx
        in al, dx
        in al, dx
        xor al, al
        out dx, al
        call dsp_read
        jc .done
        cmp al, 0AAh
        je .done
        stc
.done:  ret

dsp_write:
        mov dx, [sb_base]
        add dx, 0Ch
        mov ah, al
.busy:  in al, dx
        test al, 80h
        jnz .busy
        mov al, ah
        out dx, al
        ret

; AL = a byte from the DSP; carry when none comes.
dsp_read:
        mov dx, [sb_base]
        add dx, 0Eh
        mov cx, 0FFFFh
.poll:  in al, dx
        test al, 80h
        jnz .ready
        loop .poll
        stc
        ret
.ready: sub dx, 4                       ; base + 0Ah
        in al, dx
        clc
        ret

; The block: 10 samples a period of 2000 Hz at 20000 Hz, in a buffer
; that does not cross a 64 KB page, which 8-bit DMA cannot.
fill_block:
        mov ax, ds
        mov dx, ax
        shl ax, 4
        shr dx, 12                      ; DX:AX = the linear address of DS:0
        add ax, sb_area
        adc dx, 0
        mov bx, ax
        add bx, SB_BLOCK
        jnc .fits
        add ax, SB_BLOCK                ; the page ends in the first half
        adc dx, 0
        mov word [sb_buffer], sb_area + SB_BLOCK
        jmp .keep
.fits:  mov word [sb_buffer], sb_area
.keep:  mov [sb_linear], ax
        mov [sb_page], dl
        mov di, [sb_buffer]
        mov cx, SB_BLOCK / 10
.period:
        mov si, sine
        push cx
        mov cx, 10
        rep movsb
        pop cx
        loop .period
        ret

; Channel sb_dma: masked, mode single read (memory to the card), address,
; count, page, unmasked.
start_dma:
        mov bl, [sb_dma]
        and bl, 3
        mov al, bl
        or al, 4
        out 0Ah, al
        xor al, al
        out 0Ch, al                     ; clear the flip-flop
        mov al, bl
        or al, 48h
        out 0Bh, al
        xor bh, bh
        mov dx, bx
        shl dx, 1                       ; address port: channel * 2
        mov ax, [sb_linear]
        out dx, al
        mov al, ah
        out dx, al
        inc dx                          ; count port
        mov ax, SB_BLOCK - 1
        out dx, al
        mov al, ah
        out dx, al
        mov dl, [dma_pages + bx]
        xor dh, dh
        mov al, [sb_page]
        out dx, al
        mov al, bl
        out 0Ah, al
        ret

; The IRQ's vector and PIC line.
irq_vector:
        mov al, [sb_irq]
        cmp al, 8
        jae .slave
        add al, 8
        mov dx, 21h
        ret
.slave: add al, 70h - 8
        mov dx, 0A1h
        ret

hook_irq:
        call irq_vector
        mov [sb_vector], al
        mov ah, 35h
        int 21h
        mov [old_isr], bx
        mov [old_isr + 2], es
        push ds
        pop es
        mov ah, 25h
        mov al, [sb_vector]
        mov dx, sb_isr
        int 21h
        call irq_vector                 ; DX: the PIC's mask port
        mov cl, [sb_irq]
        and cl, 7
        mov ah, 1
        shl ah, cl
        not ah
        in al, dx
        mov [old_mask], al
        and al, ah
        out dx, al
        ret

unhook_irq:
        cli
        call irq_vector
        mov al, [old_mask]
        out dx, al
        push ds
        mov ah, 25h
        mov al, [sb_vector]
        lds dx, [old_isr]
        int 21h
        pop ds
        sti
        ret

sb_isr: push ax
        push dx
        mov dx, [cs:sb_base]
        add dx, 0Eh
        in al, dx                       ; acknowledges the 8-bit IRQ
        inc word [cs:sb_irqs]
        mov al, 20h
        cmp byte [cs:sb_irq], 8
        jb .master
        out 0A0h, al
.master:
        out 20h, al
        pop dx
        pop ax
        iret

; ---- the CD's track 2 --------------------------------------------------

play_track2:
        mov dx, k_track2
        call put_z
        cmp word [cd_count], 0
        je .fail
        mov byte [ioctl_block], 0Bh     ; audio track info
        mov byte [ioctl_block + 1], 2
        mov bx, ioctl_req
        call device_request
        jc .fail
        mov si, ioctl_block + 2
        call put_msf
        mov ax, [ioctl_block + 2]       ; frame and second
        mov [play_start], ax
        mov ax, [ioctl_block + 4]       ; minute, 0
        mov [play_start + 2], ax
        call read_track2_sector
        call skip_a_frame
        mov dx, k_cdplay
        call put_z
        mov bx, play_req
        call device_request
        mov ax, [play_req + 3]
        call put_hex
        call crlf
        mov cx, CD_TICKS
        call wait_ticks
        mov bx, stop_req
        jmp device_request
.fail:  call put_unknown
        mov dx, k_cdplay
        call put_z
        jmp put_unknown

; With CDREAD.TXT: reads the sector at play_start, cooked, through MSCDEX.
read_track2_sector:
        push word [handle]
        mov dx, crname
        call open_record
        jc .done
        mov dx, k_cdread
        call put_z
        mov al, [play_start + 2]        ; sector = (M * 60 + S) * 75 + F - 150
        mov ah, 60
        mul ah
        add al, [play_start + 1]
        adc ah, 0
        mov bx, 75
        mul bx
        add al, [play_start]
        adc ah, 0
        adc dx, 0
        sub ax, 150
        sbb dx, 0
        mov si, dx
        mov di, ax
        push ds
        pop es
        mov bx, sector
        mov cx, [cd_drive]
        mov dx, 1
        mov ax, 1508h
        int 2Fh
        pushf
        call put_hex
        popf
        jnc .close
        mov al, '?'
        call put_al
.close: call crlf
        call close_record
.done:  pop word [handle]
        ret

; With CDSKIP.TXT: play_start one frame later.
skip_a_frame:
        push word [handle]
        mov dx, ckname
        call open_record
        jc .done
        inc byte [play_start]           ; frame
        cmp byte [play_start], 75
        jb .put
        mov byte [play_start], 0
        inc byte [play_start + 1]       ; second
        cmp byte [play_start + 1], 60
        jb .put
        mov byte [play_start + 1], 0
        inc byte [play_start + 2]       ; minute
.put:   mov dx, k_cdfrom
        call put_z
        mov si, play_start
        call put_msf
        call close_record
.done:  pop word [handle]
        ret

; Sends the request header at DS:BX to the CD's driver; carry when it
; reports an error (bit 15 of its status).
device_request:
        mov word [bx + 3], 0
        push ds
        pop es
        mov ax, 1510h
        mov cx, [cd_drive]
        push bx
        int 2Fh
        pop bx
        test word [bx + 3], 8000h
        jz .ok
        stc
        ret
.ok:    clc
        ret

; ---- writing -----------------------------------------------------------

put_unknown:
        mov al, '?'
        call put_al
        jmp crlf

put_al: mov [buf], al
        mov dx, buf
        mov cx, 1
        jmp put

; The ASCIIZ text at DS:DX.
put_z:  mov di, dx
        mov cx, -1
        xor al, al
        repne scasb
        not cx
        dec cx
        jmp put

; AX in four hex digits.
put_hex:
        mov di, buf
        mov cx, 4
.digit: rol ax, 4
        mov bl, al
        and bx, 0Fh
        mov dl, [hex_digits + bx]
        mov [di], dl
        inc di
        loop .digit
        mov dx, buf
        mov cx, 4
        jmp put

; The frame, second and minute at SI as MM:SS:FF, and the line's end.
put_msf:
        mov al, [si + 2]
        call put_decimal
        mov al, ':'
        call put_al
        mov al, [si + 1]
        call put_decimal
        mov al, ':'
        call put_al
        mov al, [si]
        call put_decimal
        jmp crlf

; AL (0-99) in two decimal digits.
put_decimal:
        aam                             ; AH = tens, AL = ones
        add ax, '00'
        xchg al, ah
        mov [buf], ax
        mov dx, buf
        mov cx, 2
        jmp put

cdname     db 'MSCDEX.TXT', 0
soname     db 'SOUND.TXT', 0
crname     db 'CDREAD.TXT', 0
ckname     db 'CDSKIP.TXT', 0
k_cd       db 'cd=', 0
k_cdcheck  db 'cdcheck=', 0
k_cdfile   db 'cdfile=', 0
k_blaster  db 'blaster=', 0
k_ultrasnd db 'ultrasnd=', 0
k_sb       db 'sb=', 0
k_track2   db 'track2=', 0
k_cdplay   db 'cdplay=', 0
k_cdread   db 'cdread=', 0
k_cdfrom   db 'cdfrom=', 0
n_blaster  db 'BLASTER=', 0
n_ultrasnd db 'ULTRASND=', 0
cd_path    db '?:\QEB\HMIDET.386', 0
hex_digits db '0123456789ABCDEF'
dma_pages  db 87h, 83h, 81h, 82h         ; page registers of channels 0 to 3
sine       db 128, 187, 223, 223, 187, 128, 69, 33, 33, 69
cd_count   dw 0
cd_drive   dw 0
sb_base    dw 0
sb_irq     db 0
sb_dma     db 0
sb_vector  db 0
sb_page    db 0
sb_linear  dw 0
sb_buffer  dw 0
sb_irqs    dw 0
sb_played  dw 0
old_isr    dd 0
old_mask   db 0

ioctl_req  db 26, 0, 3                  ; IOCTL input
           dw 0
           times 8 db 0
           db 0
           dw ioctl_block, 0            ; segment set at start-up
           dw 7
           dw 0
           dd 0
ioctl_block times 7 db 0

play_req   db 22, 0, 84h                ; PLAY AUDIO
           dw 0
           times 8 db 0
           db 1                         ; Red Book addressing
play_start dd 0
           dd CD_FRAMES

stop_req   db 13, 0, 85h                ; STOP AUDIO
           dw 0
           times 8 db 0

        section .bss
sb_area    resb 2 * SB_BLOCK            ; the block, in the half that keeps to one page
sector     resb 2048                    ; CDREAD.TXT's cooked sector
